#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {
class GameBoard;
}

namespace orefield {

/// The scripted player of `--autoplay`. It plays as a person would, through the host input a window
/// gives, so masks, covers and the raycast decide what each touch reaches. Before every frame: a
/// hand of the screen guide gets a tap on the button it points at (a screen lying over that button
/// is answered first); otherwise one finger holds the stick toward the world guide's line target
/// (from the worker, or from the vehicle while the worker is aboard; a line at a building leads
/// onto its zone) and lets go on arrival. When the line points nowhere, or at a build site the
/// purse cannot pay yet, it earns as a person would: it drives out, drills rocks, vacuums the loose
/// ore into the collect area, then on foot carries the pile to the sale point and picks up the
/// money; it comes back to the line once the purse covers the site. With the field mined out it
/// walks to a booster on the map. Finished tasks on the HUD and daily quests are claimed through
/// their buttons. After the tutorial it shops: the next dig area, the upgrade stations and the
/// assistant office are visited when they sell something the budget allows (the cheapest first;
/// upgrades and hires at most half the money, saving for the next area). A booster's pop-up is
/// answered (its advertisement taken), and screens left open with no hand in them are closed.
/// Every `reportEvery` seconds of game time it logs the tutorial step, the money, the account
/// level, the scene's objects and the resident memory.
class AutoPlayer {
 public:
  /// The fingers it uses, apart from the mouse's.
  static constexpr int kStickFinger = 11;
  static constexpr int kTapFinger = 12;
  /// Closer than this on the ground, a target counts as reached.
  static constexpr float kArriveDistance = 0.4f;
  /// A hand that stays after a tap is tapped again after this many seconds of game time.
  static constexpr float kTapInterval = 0.5f;
  /// Following one target this long in one step counts as stuck: the player steps aside for
  /// `kAsideSeconds` and comes at it again.
  static constexpr double kStuckSeconds = 12.0;
  static constexpr double kAsideSeconds = 1.0;
  /// A booster pop-up still open after this many taps on it is out of reach (under the tutorial's
  /// cover): the hands go first.
  static constexpr int kPanelTapsBeforeHands = 6;
  /// A zone's panel with no hand in it this long after it opened is closed.
  static constexpr double kPanelGrace = 3.0;
  /// While earning, the worker leaves the vehicle to carry the collect area's pile once it holds
  /// this many items, or sooner when nothing is left to drill or vacuum.
  static constexpr size_t kUnloadAt = 30;
  /// A hand tapped this often (20 s of taps) without going is left alone for `kHandLeaveSeconds`.
  static constexpr int kHandTapsBeforeLeaving = 40;
  static constexpr double kHandLeaveSeconds = 60.0;
  /// A claim button still there after this many taps is covered or refuses: claims rest a while.
  static constexpr int kClaimTapsBeforeLeaving = 4;
  static constexpr double kClaimRestSeconds = 60.0;
  /// A shop whose prices are not known yet is looked at once the purse holds this much.
  static constexpr int64_t kShopLookAt = 100;
  /// Upgrades and hires are bought only while they cost at most this share of the money, so the
  /// purse keeps growing; the next dig area, which brings new rocks, may take all of it.
  static constexpr int64_t kSpendShare = 2;
  /// A shop not reached in this long is left for `kShopAgainSeconds`.
  static constexpr double kShopGiveUpSeconds = 40.0;
  static constexpr double kShopAgainSeconds = 300.0;
  /// A shop just left with nothing bought is not visited again sooner than this.
  static constexpr double kShopRestSeconds = 30.0;
  static constexpr int kShops = 5;
  /// This much money on the sale piles is worth getting out of the vehicle for.
  static constexpr int64_t kFetchMoneyAt = 30;
  /// Closer than this to a rock, the vehicle counts as drilling it, however long that takes.
  static constexpr float kDrillReach = 4.0f;

  explicit AutoPlayer(double reportEvery = 30.0) : reportEvery_(reportEvery) {}
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  void BeforeFrame();
  /// The newest progress line, as logged.
  const std::string& lastReport() const { return lastReport_; }
  /// Taps sent so far.
  int taps() const { return taps_; }
  bool stickHeld() const { return stickHeld_; }

 private:
  bool TapGuideHand();
  /// A finished task's claim button on the HUD's task panel is tapped; a claimable daily quest
  /// (the quest button's red dot) is claimed on the quest screen, opened by its button.
  bool ClaimRewards();
  /// Taps a claim button unless it has been tapped `kClaimTapsBeforeLeaving` times without going;
  /// then claims rest for `kClaimRestSeconds`.
  /// `what` tells apart the claims one reused row shows in turn.
  bool TapClaim(engine::Transform& button, int32_t what);
  /// A panel a zone opened, with no hand pointing into it, is closed by its close button.
  bool ClosePanel();
  void Tap(engine::RectTransform& rect);
  engine::Transform* NearestLooseOre(game::GameBoard& board, const engine::Transform& from) const;
  void Steer();
  /// Where earning goes next; taps the HUD (leaving the vehicle, changing heads) on the way.
  engine::Transform* EarnTarget(game::GameBoard& board);
  /// Taps a HUD button by its field name when it is shown; false when it is not.
  bool TapHud(std::string_view button);
  /// After the tutorial: a shop worth a visit (the next dig area, the three upgrade stations, the
  /// assistant office), or null.
  engine::Transform* ShopTarget(game::GameBoard& board);
  /// In a shop's screen: taps the cheapest thing the budget allows and remembers the cheapest
  /// price there; false when nothing is left to buy (the screen is then closed as any other).
  bool Buy();
  void HoldStick(engine::Vector2 direction);
  void ReleaseStick();
  void Report();

  double reportEvery_;
  double nextReport_ = 0.0;
  double nextTap_ = 0.0;
  bool stickHeld_ = false;
  engine::Vector2 stickLast_{};
  int taps_ = 0;
  engine::Ref<engine::Transform> followed_;
  int32_t followedStep_ = 0;
  double followedSince_ = 0.0;
  double asideUntil_ = 0.0;
  engine::Vector2 aside_{};
  int asides_ = 0;
  std::unordered_set<engine::Ref<engine::Transform>> given_up_;
  /// Earning on foot (carrying the collect area's pile to the sale point) rather than in the vehicle.
  bool earnOnFoot_ = false;
  bool lineWantsCollect_ = false;
  engine::Ref<engine::Transform> handTarget_;
  int handTaps_ = 0;
  double handLeftUntil_ = 0.0;
  engine::Ref<engine::Transform> claimTarget_;
  int32_t claimWhat_ = 0;
  int claimTaps_ = 0;
  double claimRestUntil_ = 0.0;
  /// The cheapest price seen at each shop on the last visit (-1: not visited; INT64_MAX: sold out).
  std::array<int64_t, kShops> shopPrice_{-1, -1, -1, -1, -1};
  std::array<double, kShops> shopAgainAt_{};
  int shopping_ = -1;
  double shopSince_ = 0.0;
  std::string panel_;
  double panelSince_ = 0.0;
  int panelTaps_ = 0;
  std::string lastReport_;
};

}  // namespace orefield
