/*
 * Keeps the in-level HUD in step with the models: the widgets are filled when the view awakes and
 * again when a message reports a change. OnViewAwake publishes the view on the game model, where
 * the booster rows look it up to remove themselves, and then registers messages, connects buttons
 * and fills the widgets. Button handlers hand the work on to models, managers or the player's car.
 * Button connections go into one list, which OnViewDestroy undoes. Two parts run outside the
 * message path: the tip that LateUpdate moves with its target, and the booster rows, which count
 * down by themselves.
 */
#include "game/screens/GameView.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/template/Template.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Sprite.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/ConvertUtil.h"
#include "framework/util/StringUtil.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "game/models/PlayerModel.h"
#include "game/models/TaskModel.h"
#include "game/screens/BuffViewItem.h"
#include "game/screens/TaskItem.h"
#include "game/screens/UIImages.h"
#include "game/screens/ViewPath.h"
#include "game/world/GameBoard.h"
#include "game/world/JoystickHelper.h"
#include "localization/LocalizationUtil.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"

namespace game {
namespace {

using framework::GameEvent;
using framework::MessageManager;

// Searches depth first below root and does not test root itself: a child comes before its own
// descendants, and these before its next sibling. A null root gives null, so RefreshRemoveAdText
// can pass on a missing panel unchecked.
engine::Transform* FindByName(engine::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    if (child->name() == name) return child;
    if (engine::Transform* deeper = FindByName(child, name)) return deeper;
  }
  return nullptr;
}

// Looked up anew on each use, because the board belongs to the level and can be gone while this
// view still exists. Callers test the result for null.
GameBoard* Board() { return Models().Game().gameBoard.Get(); }

}  // namespace

void GameView::RegisterFields(engine::FieldRegistry<GameView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("btn_pause", &GameView::btn_pause)
      .Field("btn_audio", &GameView::btn_audio)
      .Field("lb_level", &GameView::lb_level)
      .Field("node_gm", &GameView::node_gm)
      .Field("input", &GameView::input)
      .Field("btn_jump", &GameView::btn_jump)
      .Field("lb_money", &GameView::lb_money)
      .Field("node_opers", &GameView::node_opers)
      .Field("btn_home", &GameView::btn_home)
      .Field("btn_drill", &GameView::btn_drill)
      .Field("btn_collect", &GameView::btn_collect)
      .Field("btn_crystal", &GameView::btn_crystal)
      .Field("img_mask", &GameView::img_mask)
      .Field("_taskContent", &GameView::_taskContent)
      .Field("lb_player_level", &GameView::lb_player_level)
      .Field("rect_player_exp", &GameView::rect_player_exp)
      .Field("rect_player_tip", &GameView::rect_player_tip)
      .Field("buffParent", &GameView::buffParent)
      .Field("buffItem", &GameView::buffItem)
      .Field("gmmCheck", &GameView::gmmCheck)
      .Field("_followTarget", &GameView::_followTarget)
      .Field("_mainCamera", &GameView::_mainCamera)
      .Field("_uiOffset", &GameView::_uiOffset);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void GameView::OnViewAwake() {
  ViewBase::OnViewAwake();
  // Published before the rest of the setup, so code that runs during the setup already finds this
  // HUD.
  Models().Game().gameView = this;
  addEvent();
  init();
  udpateUI();
  UpdateTask();
  InitGM();
}

std::vector<std::string>& GameView::AddMessage() {
  // A name added here also needs a branch in HandleMessage. The messages of addEvent take another
  // route: they are registered with the bus directly and have a handler of their own.
  for (const char* name : {"task_update", "TASK_UNLOCK", "task_claim_refresh", "player_exp_change",
                           "daily_quest_change", "start_num_change", "upgrade_attr"})
    messageList.emplace_back(name);
  return messageList;
}

void GameView::HandleMessage(const framework::MessageBody& message) {
  const std::string& name = message.name;
  // All three lead to the same full refill, since UpdateTask reads the current task list and needs
  // no detail from the message.
  if (name == "task_update" || name == "TASK_UNLOCK" || name == "task_claim_refresh") {
    UpdateTask();
  } else if (name == "player_exp_change") {
    UpdateExp();
  } else if (name == "daily_quest_change") {
    UpdateDailyQuestReddot();
  } else if (name == "start_num_change" || name == "upgrade_attr") {
    UpdateIndiviReddot();
  }
}

void GameView::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  // A button that no longer exists has taken its listeners with it, so only live ones are asked to
  // remove theirs.
  for (Connection& c : connections_)
    if (c.button) c.button->onClick().RemoveListener(c.id);
  connections_.clear();
  removeEvent();
  // The level may already be gone (a jump tears it down first); then there is nothing to hand
  // back. A board that took a newer HUD's stick keeps it.
  if (GameBoard* board = Board()) {
    engine::Joystick* own = GetComponentInChildren<engine::Joystick>(true);
    if (!board->Joystick || board->Joystick.Get() == own) board->Joystick.Reset();
  }
}

void GameView::addEvent() {
  auto& bus = MessageManager::Instance();
  bus.RegisterMessage("Update_Money", this, &GameView::onUpdateMoney);
  bus.RegisterMessage(GameEvent::Enable_Joystick, this, &GameView::onEnableJoystick);
  bus.RegisterMessage(GameEvent::Disable_Joystick, this, &GameView::onDisableJoystick);
  bus.RegisterMessage(GameEvent::Update_PlayerCar_Head, this, &GameView::onUpdatePlayerCarHead);
  bus.RegisterMessage(GameEvent::Update_Player_InCar_State, this, &GameView::onUpdatePlayerInCarState);
  bus.RegisterMessage(GameEvent::Crystal_Unlock, this, &GameView::onCrystalUnlock);
  eventsAdded_ = true;
}

// Mirrors addEvent line by line: a message registered there needs its twin here, or the bus would
// keep calling a destroyed view. The flag turns a second call, or a call before addEvent, into a
// no-op.
void GameView::removeEvent() {
  if (!eventsAdded_) return;
  eventsAdded_ = false;
  auto& bus = MessageManager::Instance();
  bus.RemoveMessageListener("Update_Money", this, &GameView::onUpdateMoney);
  bus.RemoveMessageListener(GameEvent::Enable_Joystick, this, &GameView::onEnableJoystick);
  bus.RemoveMessageListener(GameEvent::Disable_Joystick, this, &GameView::onDisableJoystick);
  bus.RemoveMessageListener(GameEvent::Update_PlayerCar_Head, this, &GameView::onUpdatePlayerCarHead);
  bus.RemoveMessageListener(GameEvent::Update_Player_InCar_State, this, &GameView::onUpdatePlayerInCarState);
  bus.RemoveMessageListener(GameEvent::Crystal_Unlock, this, &GameView::onCrystalUnlock);
}

// Connects a button to a member function and records the pair for OnViewDestroy. A null button is
// skipped, so a template may leave one out.
void GameView::Connect(const engine::Ref<engine::Button>& button, void (GameView::*action)()) {
  if (!button) return;
  const auto id = button->onClick().AddListener(this, [this, action] { (this->*action)(); });
  connections_.push_back({button, id});
}

// For buttons found by path instead of bound as template fields. A path without a match connects
// nothing, and a match without a Button gives a null Ref, which Connect skips.
void GameView::ConnectTop(std::string_view path, void (GameView::*action)()) {
  if (engine::Transform* t = Child(path))
    Connect(engine::Ref<engine::Button>(t->GetComponent<engine::Button>()), action);
}

void GameView::init() {
  canvas = GetComponentInParent<engine::Canvas>();
  if (node_gm) node_gm->gameObject()->SetActive(false);
  Connect(btn_pause, &GameView::onPauseClick);
  if (btn_audio) {
    // Connected by hand because onAudioClick returns a task, which does not fit the void member
    // pointer that Connect takes.
    const auto id = btn_audio->onClick().AddListener(this, [this] { onAudioClick().Forget("GameView.onAudioClick"); });
    connections_.push_back({btn_audio, id});
  }
  Connect(btn_jump, &GameView::onJumpClick);
  Connect(btn_home, &GameView::onBtnHome);
  Connect(btn_drill, &GameView::onBtnDrill);
  Connect(btn_collect, &GameView::onBtnCollect);
  Connect(btn_crystal, &GameView::onBtnCrystal);
  ConnectTop("top/btn_1", &GameView::onIndiviClick);
  ConnectTop("top/btn_2", &GameView::onDailyQuestClick);
  ConnectTop("top/btn_3", &GameView::onMapClick);
  // Lends the HUD's stick to the board; OnViewDestroy takes it back unless the board holds another
  // one by then.
  if (GameBoard* board = Board()) board->Joystick = GetComponentInChildren<engine::Joystick>(true);
  // The message handlers ignore their argument, so an empty body serves to fill the widget once
  // with the current value.
  onUpdateMoney({});
  disableOpers();
  onUpdatePlayerCarHead({});
}

void GameView::udpateUI() {
  setLevel(Models().Game().startLevel);
  // Not awaited: the calls below need not wait for the icon asset.
  refreshAudio().Forget("GameView.refreshAudio");
  refreshBtnsLock();
  UpdateExp();
  UpdateIndiviReddot();
  UpdateDailyQuestReddot();
  UpdateIndiviBtn();
  UpdateDailyQuestBtn();
  UpdateMapBtn();
}

engine::Transform* GameView::Child(std::string_view path) const { return transform()->Find(path); }

void GameView::ShowChild(std::string_view path, bool shown) {
  if (engine::Transform* t = Child(path)) t->gameObject()->SetActive(shown);
}

// ---- Widgets ----------------------------------------------------------------------------------

void GameView::setLevel(int32_t level) {
  if (lb_level) lb_level->SetText(localization::LocalizationUtil::GetLocalValue("level", std::to_string(level)));
}

void GameView::UpdateExp() {
  const PlayerModel& player = Models().Player();
  if (lb_player_level) lb_player_level->SetText(std::to_string(player.Level));
  if (!rect_player_exp) return;
  const config::AccountLevelConfigItem* row = config::ConfigManager::Instance().GetAccountLevelConfigItem(player.Level);
  // A level without a row (or with a zero total) shows an empty bar rather than dividing by zero.
  const float fill =
      row && row->TotalExp > 0 ? static_cast<float>(player.Exp) / static_cast<float>(row->TotalExp) : 0.0f;
  // The width is a share of kExpBarWidth: 30 of 120 points fill a quarter of it. The height stays
  // as it was.
  rect_player_exp->SetSizeDelta({fill * kExpBarWidth, rect_player_exp->sizeDelta().y});
}

void GameView::UpdateIndiviReddot() { ShowChild("top/btn_1/red", Models().Game().ShowUpgradeAccountReddot()); }

void GameView::UpdateDailyQuestReddot() { ShowChild("top/btn_2/red", Models().DailyQuest().HasCompletedIt()); }

// Hidden up to tutorial step 10018 and shown from 10019, the first step at which CheckGuide can
// point at this button.
void GameView::UpdateIndiviBtn() { ShowChild("top/btn_1", Models().Storage().guideSubStep() > 10018); }

// Shown from step 10009 on.
void GameView::UpdateDailyQuestBtn() { ShowChild("top/btn_2", Models().Storage().guideSubStep() > 10008); }

// Shown from step 10031 on, which is also the first step at which CheckGuide can give the hint for
// this button.
void GameView::UpdateMapBtn() { ShowChild("top/btn_3", Models().Storage().guideSubStep() > 10030); }

void GameView::refreshBtnsLock() {
  // The child "lock" lies on a head button and is shown while that head is not unlocked. This runs
  // once at the start and again on Crystal_Unlock.
  GameModel& game = Models().Game();
  const std::pair<engine::Button*, bool> heads[] = {{btn_drill.Get(), game.IsDrillUnlock()},
                                                    {btn_collect.Get(), game.IsCollectUnlock()},
                                                    {btn_crystal.Get(), game.IsCrystalUnlock()}};
  for (const auto& [button, unlocked] : heads)
    if (button)
      if (engine::Transform* lock = button->transform()->Find("lock")) lock->gameObject()->SetActive(!unlocked);
}

// The icon follows the sound setting alone; onAudioClick flips the music setting in the same tap.
engine::Task<> GameView::refreshAudio() {
  const char* location = framework::SoundManager::Instance().SoundOpen() ? "GameImg_btnSoundOn" : "GameImg_btnSoundOff";
  engine::Image* image = btn_audio ? btn_audio->GetComponent<engine::Image>() : nullptr;
  co_await screens::LoadImageInto(engine::Ref<engine::Image>(image), location, false);
}

void GameView::disableOpers() {
  if (node_opers) node_opers->gameObject()->SetActive(false);
}

void GameView::enableOpers() {
  if (node_opers) node_opers->gameObject()->SetActive(true);
}

// Flashes the mask: 0.2 s fade in, 0.2 s hold, 0.2 s fade out, so 0.6 s in all. The mask catches
// taps during that time, and the last callback gives them free again and hides it.
void GameView::PlayMaskAnim() {
  engine::Image* mask = img_mask.Get();
  if (!mask) return;
  mask->gameObject()->SetActive(true);
  mask->SetRaycastTarget(true);
  engine::Color c = mask->color();
  c.a = 0.0f;
  mask->SetColor(c);
  auto* tweens = engine::TweenManager::Current();
  if (!tweens) return;
  // A flash started while one runs starts over from transparent.
  tweens->Kill(img_mask);
  // The closures hold a Ref and not the raw pointer, because the image can be destroyed while the
  // sequence still runs. The getter then gives a default colour and the setter does nothing.
  const engine::Ref<engine::Image> ref = img_mask;
  auto getter = [ref] { return ref ? ref->color() : engine::Color{}; };
  auto setter = [ref](engine::Color v) {
    if (ref) ref->SetColor(v);
  };
  // The sequence takes img_mask as its target at the end of the chain; that is what lets Kill find
  // it when the next flash starts.
  tweens->CreateSequence()
      .Append(tweens->Fade(getter, setter, 1.0f, 0.2f).SetEase(engine::Ease::OutQuad))
      .AppendInterval(0.2f)
      .Append(tweens->Fade(getter, setter, 0.0f, 0.2f).SetEase(engine::Ease::InQuad))
      .AppendCallback([ref] {
        if (!ref) return;
        ref->SetRaycastTarget(false);
        ref->gameObject()->SetActive(false);
      })
      .SetTarget(img_mask);
}

// ---- Buttons ----------------------------------------------------------------------------------

void GameView::onPauseClick() {
  framework::UIManager::Instance().LoadPanel(screens::ViewId::GamePause).Forget("open GamePause");
}

engine::Task<> GameView::onAudioClick() {
  auto& sound = framework::SoundManager::Instance();
  // Both settings change before the refresh, so the icon is chosen from the new state.
  sound.ChangeSoundState();
  sound.ChangeMusicState();
  co_await refreshAudio();
}

void GameView::onJumpClick() {
  if (!input || input->text().empty()) return;
  int32_t level = 0;
  // Str2Int reports text that is not a whole number by throwing, so a typo ends here and does not
  // reach the model.
  try {
    level = framework::ConvertUtil::Str2Int(input->text());
  } catch (const std::exception&) {
    // A developer typo: nothing to jump to.
    engine::Log::Warning("GameView: level jump ignores '{}', not a whole number", input->text());
    // The rejected text stays in the field, where it can be corrected.
    return;
  }
  // Cleared first: the jump closes this screen.
  input->SetText("");
  Models().Game().jumpLevel(level, true).Forget("level jump from the test tools");
}

void GameView::onBtnHome() { Models().Game().playerOutCar(false); }

// Shared path of the three head buttons; without a board or a car the tap does nothing. A type
// other than Drill and Collect is checked against the crystal unlock, so a further head type would
// need an arm of its own.
void GameView::SelectHead(CarHeadType type) {
  GameBoard* board = Board();
  if (!board || !board->PlayerCar) return;
  GameModel& game = Models().Game();
  const bool unlocked = type == CarHeadType::Drill     ? game.IsDrillUnlock()
                        : type == CarHeadType::Collect ? game.IsCollectUnlock()
                                                       : game.IsCrystalUnlock();
  if (!unlocked) return;
  // The highlight of the buttons is not moved here; onUpdatePlayerCarHead does that on
  // Update_PlayerCar_Head.
  board->PlayerCar->ChangeHeadType(type);
  // Also when the head was already mounted: the tap is answered either way.
  PlayModelSound("Sounds_vehicle_change");
}

void GameView::onBtnDrill() { SelectHead(CarHeadType::Drill); }
void GameView::onBtnCollect() { SelectHead(CarHeadType::Collect); }
void GameView::onBtnCrystal() { SelectHead(CarHeadType::Crystal); }

// The log entry records the tap and not the opened screen: the load runs on by itself and its
// outcome is not awaited. The two handlers below follow the same pattern.
void GameView::onIndiviClick() {
  framework::UIManager::Instance().LoadLayer(screens::ViewId::IndividuationView).Forget("open IndividuationView");
  platform::LogMgr::Instance().AddLog("upgrade", platform::StringDictionary{{"type", "click"}});
}

void GameView::onDailyQuestClick() {
  framework::UIManager::Instance().LoadLayer(screens::ViewId::DailyQuestView).Forget("open DailyQuestView");
  platform::LogMgr::Instance().AddLog("daily_quests", platform::StringDictionary{{"type", "click"}});
}

void GameView::onMapClick() {
  framework::UIManager::Instance().LoadLayer(screens::ViewId::MapView).Forget("open MapView");
  platform::LogMgr::Instance().AddLog("map", platform::StringDictionary{{"type", "click"}});
}

// ---- Message handlers -------------------------------------------------------------------------

void GameView::onUpdateMoney(const framework::MessageBody& /*body*/) {
  if (lb_money) lb_money->SetText(framework::StringUtil::FormatMoney(Models().Currency().Money, 1));
}

// The stick and the operation buttons exclude each other: enabling the stick hides the buttons in
// every case, while disabling it brings them back only if the player sits in the car.
void GameView::onEnableJoystick(const framework::MessageBody& /*body*/) { disableOpers(); }

void GameView::onDisableJoystick(const framework::MessageBody& /*body*/) {
  GameBoard* board = Board();
  if (!board || !board->PlayerCtrl) return;
  if (board->PlayerCtrl->inCar) {
    enableOpers();
  } else {
    disableOpers();
  }
}

// Lowers all three head buttons first and then raises the mounted one, so no earlier selection
// stays behind. Without a board or a car the buttons keep their look.
void GameView::onUpdatePlayerCarHead(const framework::MessageBody& /*body*/) {
  GameBoard* board = Board();
  if (!board || !board->PlayerCar) return;
  // The order has to match the values of CarHeadType, because the mounted head is picked by its
  // value minus 1.
  engine::Button* heads[] = {btn_drill.Get(), btn_collect.Get(), btn_crystal.Get()};
  for (engine::Button* button : heads) {
    if (!button) continue;
    if (auto* rt = button->GetComponent<engine::RectTransform>())
      rt->SetAnchoredPosition({rt->anchoredPosition().x, kHeadY});
    // The second child is the selection mark, so its place among the children of the button
    // matters.
    if (button->transform()->childCount() > 1) button->transform()->GetChild(1)->gameObject()->SetActive(false);
  }
  // Value 1 picks the drill button and value 3 the crystal button. Value 0 gives -1, and then no
  // button is raised.
  const int index = ToInt(board->PlayerCar->headType) - 1;
  if (index < 0 || index > 2 || !heads[index]) return;
  engine::Button* selected = heads[index];
  if (auto* rt = selected->GetComponent<engine::RectTransform>())
    rt->SetAnchoredPosition({rt->anchoredPosition().x, kHeadSelectedY});
  if (selected->transform()->childCount() > 1) selected->transform()->GetChild(1)->gameObject()->SetActive(true);
}

void GameView::onUpdatePlayerInCarState(const framework::MessageBody& /*body*/) {
  GameBoard* board = Board();
  if (!board || !board->PlayerCtrl) return;
  // Out of the car the buttons go at once, whatever the stick is doing.
  if (!board->PlayerCtrl->inCar) {
    disableOpers();
    return;
  }
  engine::Joystick* stick = GetComponentInChildren<engine::Joystick>(true);
  if (!stick || stick->transform()->childCount() == 0) return;
  // The helper is expected on the first child of the stick. If it is not there, the buttons stay
  // as they are.
  JoystickHelper* helper = stick->transform()->GetChild(0)->GetComponent<JoystickHelper>();
  if (!helper) return;
  // The same rule as in the joystick handlers, but read from the helper's state, because getting
  // in does not itself enable or disable the stick.
  if (!helper->getEnable()) {
    enableOpers();
  } else {
    disableOpers();
  }
}

void GameView::onCrystalUnlock(const framework::MessageBody& /*body*/) { refreshBtnsLock(); }

// ---- Test tools -------------------------------------------------------------------------------

void GameView::InitGM() {
  engine::Transform* panel = Child("top/GM");
  if (!panel) return;
  // Set on each start, so the panel is hidden outside a test package even if the template has it
  // active.
  panel->gameObject()->SetActive(platform::PlatformHelper::IsTestPackage());
  const engine::Ref<engine::Transform> panelRef(panel);
  // Connect accepts only member functions, so the lambdas of this panel get their own helper. It
  // finds a button by name at any depth, records the connection for OnViewDestroy and skips a name
  // that the panel lacks.
  auto connect = [&](std::string_view name, std::function<void()> action) {
    engine::Transform* t = FindByName(panel, name);
    engine::Button* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    connections_.push_back(
        {engine::Ref<engine::Button>(button), button->onClick().AddListener(this, std::move(action))});
  };
  connect("AddCoinBtn", [] { Models().Currency().AddMoney(100, 0); });
  connect("AddStarBtn", [] { Models().Currency().AddStar(10, 0); });
  connect("EXPBtn", [] { Models().Player().AddExp(100); });
  connect("RemoveAdBtn", [this] {
    CommonModel& common = Models().Common();
    common.removeAds = !common.removeAds;
    RefreshRemoveAdText();
  });
  connect("HideBtn", [panelRef] {
    if (panelRef) panelRef->gameObject()->SetActive(false);
  });
  connect("NavMeshBtn", [this] { DrawNavMesh(); });
  // Gives the label its text before the first tap on the button.
  RefreshRemoveAdText();
}

// Walks from the panel to the button to its label and gives up quietly where a part is missing.
// The text reports the removeAds flag as it is now, so the flag has to be flipped before this is
// called.
void GameView::RefreshRemoveAdText() {
  engine::Transform* panel = Child("top/GM");
  engine::Transform* button = FindByName(panel, "RemoveAdBtn");
  engine::Transform* text = button ? button->Find("Text") : nullptr;
  if (auto* label = text ? text->GetComponent<engine::Text>() : nullptr)
    label->SetText(Models().Common().removeAds ? "Remove AD: YES" : "Remove AD: NO");
}

// Draws the active navigation mesh in green for five seconds. Without an active mesh the new
// object stays empty and is removed in the same way.
void GameView::DrawNavMesh() {
  engine::Log::Error("NavMesh Draw");
  engine::GameObject* draw = gameObject()->scene()->CreateGameObject("NavMeshDebugDraw");
  if (engine::NavMesh* navMesh = engine::NavMesh::active()) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::Vector3> corners = navMesh->Triangles();
    // The corners come three to a triangle and are not shared, so the indices simply count up: two
    // triangles give six corners and the indices 0 to 5.
    std::vector<uint32_t> triangles(corners.size());
    for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<uint32_t>(i);
    mesh->SetVertices(std::move(corners));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    draw->AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
    draw->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        engine::Material::Shared("Sprites/Default", engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
  }
  // Held as a Ref, because the object can be destroyed by other means within the five seconds.
  const engine::Ref<engine::GameObject> ref(draw);
  if (auto* tweens = engine::TweenManager::Current())
    tweens->DelayedCall(5.0f, [ref] {
      if (ref) ref->scene()->Destroy(ref.Get());
    });
}

void GameView::initGMM() {
  engine::Transform* gmm = Child("gmm");
  if (!gmm) return;
  gmm->gameObject()->SetActive(true);
  if (auto* button = gmm->GetComponent<engine::Button>()) {
    connections_.push_back({engine::Ref<engine::Button>(button), button->onClick().AddListener(this, [this] {
                              // gmmCheck is a template field, so its starting value decides what
                              // the first tap does: from true it hides both parts, from false it
                              // shows them.
                              gmmCheck = !gmmCheck;
                              ShowChild("top", gmmCheck);
                              ShowChild("opers", gmmCheck);
                            })});
  }
}

// ---- Floating tip -----------------------------------------------------------------------------

void GameView::ShowPlayerTip(engine::Ref<engine::Transform> target, const std::string& text, int32_t iconState) {
  // There is a single tip: a call while it is shown moves it to the new target and replaces its
  // text and icon. The position is left to LateUpdate.
  if (!rect_player_tip || !target) return;
  _followTarget = target;
  rect_player_tip->gameObject()->SetActive(true);
  // The camera is looked up once and then kept; LateUpdate repeats the search if it has gone.
  if (!_mainCamera) {
    if (engine::GameObject* cam = engine::GameObject::Find("Main Camera"))
      _mainCamera = cam->GetComponent<engine::Camera>();
  }
  if (engine::Transform* label = rect_player_tip->transform()->Find("text"))
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
  if (engine::Transform* icons = rect_player_tip->transform()->Find("icons")) {
    // All icons go off first, since an earlier call may have left another one on. State 2 then
    // switches on "icon2"; a state without such a child shows the text alone.
    for (int i = 0; i < icons->childCount(); ++i) icons->GetChild(i)->gameObject()->SetActive(false);
    if (engine::Transform* icon = icons->Find("icon" + std::to_string(iconState))) icon->gameObject()->SetActive(true);
  }
}

void GameView::HidePlayerTip() {
  // Without a target LateUpdate returns early, so a hidden tip costs no projection.
  _followTarget.Reset();
  if (rect_player_tip) rect_player_tip->gameObject()->SetActive(false);
}

// Carries the tip along with its target in three steps: world position to screen point, screen
// point to a point in the tip's parent, and that to the local position. It does nothing while the
// tip is hidden or the target is gone.
void GameView::LateUpdate() {
  engine::RectTransform* tip = rect_player_tip.Get();
  engine::Transform* target = _followTarget.Get();
  if (!target || !tip || !tip->gameObject()->activeSelf()) return;
  if (!_mainCamera) {
    if (engine::GameObject* cam = engine::GameObject::Find("Main Camera"))
      _mainCamera = cam->GetComponent<engine::Camera>();
  }
  engine::Camera* camera = _mainCamera.Get();
  if (!camera) return;
  // The offset is added before the projection, so it counts in world units and not in pixels.
  const engine::Vector3 screen = camera->WorldToScreenPoint(target->position() + _uiOffset);
  // A depth of 0 or less means that the target is not in front of the camera, where the projected
  // x and y would be misleading. The tip is parked far outside the screen and not deactivated,
  // because the check at the top would then keep it from coming back.
  if (screen.z <= 0.0f) {
    tip->SetAnchoredPosition({-10000.0f, -10000.0f});
    return;
  }
  canvas = GetComponentInParent<engine::Canvas>();
  engine::Camera* uiCamera = nullptr;
  // An overlay canvas is drawn without a camera, and the conversion expects null for it; the other
  // modes need the camera that draws the canvas.
  if (canvas && canvas->renderMode() != engine::RenderMode::ScreenSpaceOverlay) uiCamera = canvas->worldCamera().Get();
  auto* parent =
      tip->transform()->parent() ? tip->transform()->parent()->GetComponent<engine::RectTransform>() : nullptr;
  // The conversion uses the parent's rectangle because the local position of the tip is relative
  // to it. If the conversion fails, the tip keeps its last place.
  if (!parent) return;
  engine::Vector2 local;
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {screen.x, screen.y}, uiCamera, local))
    tip->transform()->SetLocalPosition({local.x, local.y, 0.0f});
}

// ---- Booster timers ---------------------------------------------------------------------------

void GameView::PruneBuffs() {
  // Drops rows whose objects are gone without a RemoveBuff call. It goes backwards so that an
  // erase does not shift entries still to be visited, and the test before the decrement lets the
  // unsigned index end at 0.
  for (size_t i = buffs.size(); i-- > 0;)
    if (!buffs[i]) buffs.erase(buffs.begin() + static_cast<std::ptrdiff_t>(i));
}

void GameView::StackRow(engine::GameObject* row, int index) {
  // Rows hang one under another from the top of their container, each its own height apart.
  auto* rt = row->GetComponent<engine::RectTransform>();
  if (!rt) return;
  // With a row height of 60, index 0 lies at y = 0 and index 2 at -2 * (60 + kRowGap). Booster
  // rows and task rows share this layout.
  rt->SetAnchoredPosition({rt->anchoredPosition().x, -static_cast<float>(index) * (rt->size().y + kRowGap)});
}

// Keeps one row per buff type: a second booster of a running type adds its seconds to that row and
// makes no new one.
void GameView::AddBuff(BuffType type, int64_t seconds) {
  if (!buffParent || !buffItem) return;
  // Comes first for two reasons: the loop below uses each row without a null test, and the size of
  // the list becomes the place of the new row.
  PruneBuffs();
  const int32_t id = ToInt(type);
  for (const auto& row : buffs) {
    if (row->buffId == id) {
      row->AddTimer(static_cast<int32_t>(seconds));
      return;
    }
  }
  engine::GameObject* clone = engine::Instantiate(*buffItem->gameObject(), buffParent->transform());
  clone->SetActive(true);
  auto* row = clone->GetComponent<screens::BuffViewItem>();
  if (!row) return;
  // Listed before Init: a row that starts at 0 removes itself inside Init.
  StackRow(clone, static_cast<int>(buffs.size()));
  buffs.emplace_back(row);
  // Has to stay the last step: with 0 seconds or fewer the row is already taken off the list and
  // destroyed when Init returns, so nothing may use it afterwards.
  row->Init(id, static_cast<int32_t>(seconds));
}

// Called by a row whose time is up, before it destroys its object. Its Ref is still live at that
// moment, so PruneBuffs would not catch it and it is found by its id.
void GameView::RemoveBuff(BuffType type) {
  PruneBuffs();
  for (size_t i = buffs.size(); i-- > 0;) {
    if (buffs[i]->buffId == ToInt(type)) {
      buffs.erase(buffs.begin() + static_cast<std::ptrdiff_t>(i));
      // AddBuff allows one row per type, so the first match is the only one.
      break;
    }
  }
  // The rows below close the gap.
  for (size_t i = 0; i < buffs.size(); ++i)
    if (buffs[i]) StackRow(buffs[i]->gameObject(), static_cast<int>(i));
}

// ---- Task panel and tutorial hints ------------------------------------------------------------

void GameView::UpdateTask() {
  // Reuses the existing children in order and copies a row only when there are more tasks than
  // children.
  engine::GameObject* content = _taskContent.Get();
  if (!content) return;
  // The rows are filled even while the panel is hidden.
  content->SetActive(Models().Storage().IsTaskUnlcok());
  engine::Transform* parent = content->transform();
  int filled = 0;
  for (const TaskSaveModel& task : Models().Task().GetEffectTaskList()) {
    // Tasks with a state above 1 take no row. The counter moves only for shown tasks, so states 0,
    // 2 and 1 fill rows 0 and 1 without a gap.
    if (task.State > 1) continue;
    engine::GameObject* row = nullptr;
    if (parent->childCount() > filled) {
      row = parent->GetChild(filled)->gameObject();
    } else if (parent->childCount() > 0) {
      // The first child doubles as the pattern for further rows; Refresh then replaces the content
      // that came along with the copy.
      row = engine::Instantiate(*parent->GetChild(0)->gameObject(), parent);
    } else {
      // Without a first child there is nothing to copy, so the panel stays empty.
      break;
    }
    row->SetActive(true);
    StackRow(row, filled);
    if (auto* item = row->GetComponent<screens::TaskItem>()) item->Refresh(task);
    ++filled;
  }
  // Surplus rows are hidden and not destroyed, so a longer list can use them again.
  for (int i = filled; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
}

// Starts at most one tutorial hint, chosen by the stored step. Steps 10015 and 10003 are matched
// exactly, and their callbacks advance the step. The hints from 10019 on leave the step alone and
// are remembered as special steps once done.
void GameView::CheckGuide() {
  // The buttons are updated first, since they depend on the same step and a hint should point at a
  // button that is visible.
  UpdateIndiviBtn();
  UpdateDailyQuestBtn();
  UpdateMapBtn();
  GameModel& game = Models().Game();
  UIGuideCtrl* guide = game.uiGuideCtrl.Get();
  auto& storage = Models().Storage();
  const int32_t step = storage.guideSubStep();
  const engine::Ref<engine::Transform> self(transform());

  // Common start of every hint. Without a target nothing is logged or shown. The done callbacks
  // can run after CheckGuide has returned, so they look up the models again and capture Refs by
  // value, not locals by reference.
  auto show = [&](int32_t logged, engine::Transform* target, GuideFingerType finger, std::function<void()> done) {
    if (!target) return;
    game.LogGuideStart(logged, 2);
    if (guide)
      guide->ShowGuide(engine::Ref<engine::Transform>(target), self, finger, false, std::move(done), {0.0f, 0.0f});
  };

  if (step == 10015) {
    show(10015, btn_home ? btn_home->transform() : nullptr, GuideFingerType::RightUp, [] {
      Models().Game().LogGuideEnd(10015);
      Models().Storage().SetguideSubStep(10016);
    });
  } else if (step == 10003) {
    show(10003, btn_collect ? btn_collect->transform() : nullptr, GuideFingerType::RightUp, [] {
      GameModel& g = Models().Game();
      g.LogGuideEnd(10003);
      // Finishing 10003 opens 10004 at once: its start is logged and the step stored here, because
      // no branch of CheckGuide handles 10004.
      g.LogGuideStart(10004, 2);
      Models().Storage().SetguideSubStep(10004);
      // The table holds the ore number as text, so it is parsed. Without a row the earlier number
      // stays.
      if (const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(10004))
        g.guideCollectOreNum = framework::ConvertUtil::Str2Int(row->ConditionPara);
    });
  } else if (step < 10019) {
    return;
  } else if (!storage.hasGuideSpecialStep(10019)) {
    // The step may have moved past 10019 by now, so the stored mark and not the step decides
    // whether this hint is still due.
    engine::Transform* target = Child("top/btn_1");
    const engine::Ref<engine::Transform> ref(target);
    show(10019, target, GuideFingerType::RightDown, [ref] {
      Models().Game().LogGuideEnd(10019);
      Models().Storage().addGuideSpecialStep(10019);
      if (UIGuideCtrl* g = Models().Game().uiGuideCtrl.Get()) g->StopGuide(ref);
    });
  } else if (step >= 10031 && !storage.hasGuideSpecialStep(10027)) {
    // Comes only after the 10019 hint is done and the step has reached 10031. At step 10035 with
    // 10019 marked and 10027 not, this branch runs; once 10027 is marked too, no hint is left.
    engine::Transform* target = Child("top/btn_3");
    const engine::Ref<engine::Transform> ref(target);
    show(10027, target, GuideFingerType::RightDown, [ref] {
      Models().Game().LogGuideEnd(10027);
      Models().Storage().addGuideSpecialStep(10027);
      if (UIGuideCtrl* g = Models().Game().uiGuideCtrl.Get()) g->StopGuide(ref);
    });
  }
}

}  // namespace game
