#!/usr/bin/env python3
"""Writes the screen templates of the HUD and the small screens under assets/UI (package locations
"UI_<name>"): the HUD "GameView", "LevelUpView", "NetErrView", "MapView", "GameOver", "MainView",
the screen guide's "GameGuide", the upgrade panel "UpgradeView" and the assistant office
"AssistantView".

    tools/ui/screens.py           write the templates
    tools/ui/screens.py --check   compare the committed templates with what the tool makes

Layouts are for the portrait reference screen of 1080 x 1920. Every label that shows a fixed text
takes it from the text table through UILocalize. Only the standard library is used.
"""

import argparse
import json
import os
import sys

UI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "UI")
# The screens' 3D previews (package locations "Item_<name>").
ITEM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Item")

# Colours of the look: dark panels, warm accent, green and red for yes and no.
PANEL = [0.12, 0.13, 0.17, 0.95]
DIM = [0, 0, 0, 0.6]
ACCENT = [0.95, 0.7, 0.2, 1]
BLUE = [0.2, 0.35, 0.6, 1]
GREEN = [0.25, 0.55, 0.3, 1]
RED = [0.85, 0.2, 0.2, 1]
DARK = [0, 0, 0, 0.45]
WHITE = [1, 1, 1, 1]


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), size=(100, 100)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax or amin),
                                                 "pivot": list(pivot), "sizeDelta": list(size)}}


STRETCH = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))


# Nine-slice pictures (docs/pictures.md): their corners keep their size at any rectangle size.
SLICED = {"GameImg_panel", "GameImg_panelDark", "GameImg_btnGreen", "GameImg_btnYellow", "GameImg_btnBlue",
          "GameImg_btnRed", "GameImg_btnGrey", "GameImg_barBg", "GameImg_barFill"}


def image(color, sprite=None, ray=True):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
        if sprite in SLICED:
            fields["type"] = 1
    if not ray:
        fields["raycastTarget"] = False
    return {"type": "Image", "fields": fields}


def text(value, size, key=None):
    # Long translations shrink to fit their box rather than run out of it.
    comps = [{"type": "Text", "fields": {"text": value, "fontSize": size, "raycastTarget": False, "bestFit": True,
                                         "bestFitMinSize": max(14, size // 2)}}]
    if key:
        comps.append({"type": "UILocalize", "fields": {"key": key}})
    return comps


def node(name, rt, comps=(), children=(), pos=None, active=True):
    n = {"name": name, "layer": 5, "components": [rt] + list(comps)}
    if pos is not None:
        n["position"] = [pos[0], pos[1], 0]
    if not active:
        n["active"] = False
    if children:
        n["children"] = list(children)
    return n


def fill_label(name, value, size, key=None):
    return node(name, rect(**STRETCH), text(value, size, key))


# The button picture of each colour of the look.
BUTTON_PICTURE = {id(GREEN): "GameImg_btnGreen", id(BLUE): "GameImg_btnBlue", id(RED): "GameImg_btnRed",
                  id(ACCENT): "GameImg_btnYellow", id(PANEL): "GameImg_panelDark"}


def button(name, color, size, pos, amin=(0.5, 0.5), pivot=(0.5, 0.5), children=(), sprite=None, active=True):
    picture = sprite or BUTTON_PICTURE.get(id(color))
    tint = WHITE if picture and not sprite else color
    return node(name, rect(amin, None, pivot, size), [image(tint, picture), {"type": "Button"}], children, pos, active)


def screen(name, comp, children, dim=True):
    comps = [rect(**STRETCH)]
    if dim:
        comps.append(image(DIM))
    comps.append(comp)
    return {"name": "UI_" + name, "layer": 5, "components": comps, "children": children}


def ref(path):
    return {"ref": path}


# ---- HUD ---------------------------------------------------------------------------------------

def head_button(name, key, x):
    # Child 1 is the selection mark the HUD shows on the mounted head; "lock" covers a locked head.
    return button(name, PANEL, (150, 150), (x, -100), amin=(0.5, 1), pivot=(0.5, 0.5), children=[
        fill_label("Text", key, 30, key),
        node("select", rect(amin=(0.5, 0), pivot=(0.5, 1), size=(120, 12)), [image(ACCENT, ray=False)], pos=(0, -8),
             active=False),
        # The lock's mark sits in a corner so the head's name stays readable under the dimming.
        node("lock", rect(**STRETCH), [image([0, 0, 0, 0.55], ray=False)], [
            node("mark", rect(amin=(1, 1), pivot=(1, 1), size=(44, 44)), [image(WHITE, "Icon_lock", ray=False)],
                 pos=(-8, -8))], active=False),
    ])


def top_button(name, key, y):
    return button(name, PANEL, (150, 150), (-24, y), amin=(1, 1), pivot=(1, 1), children=[
        node("Text", rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 50)), text(key, 26, key), pos=(0, 8)),
        node("red", rect(amin=(1, 1), pivot=(0.5, 0.5), size=(36, 36)), [image(WHITE, "Icon_reddot", ray=False)],
             pos=(-10, -10), active=False),
    ])


def gm_button(name, caption, y):
    return button(name, [0.3, 0.3, 0.35, 1], (260, 64), (0, y), amin=(0.5, 1), children=[fill_label("Text", caption, 26)])


# Template paths are relative to the screen's root.
ROW = "tasks/TaskItem/"


def task_row():
    return node("TaskItem", rect(amin=(0, 1), pivot=(0, 1), size=(560, 130)), [image(WHITE, "GameImg_panelDark"), {
        "type": "TaskItem", "fields": {"_slider": ref(ROW + "Slider"), "_sliderText": ref(ROW + "Slider/Text"),
                                       "_desText1": ref(ROW + "Des1"), "_desText2": ref(ROW + "Des2"), "_finishGo": ref(ROW + "Finish"),
                                       "_icon": ref(ROW + "Icon"), "_claimBtn": ref(ROW + "Finish/btn_claim")}}], [
        node("Icon", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(96, 96)), [image(WHITE, "Icon_ico_task2", ray=False)],
             pos=(16, 0)),
        node("Des1", rect(amin=(0, 1), amax=(1, 1), pivot=(0, 1), size=(-290, 56)), text("", 28), pos=(124, -10)),
        node("Des2", rect(amin=(0, 1), amax=(1, 1), pivot=(0, 1), size=(-290, 56)), text("", 28), pos=(124, -10),
             active=False),
        node("Slider", rect(amin=(0, 0), amax=(1, 0), pivot=(0, 0), size=(-150, 34)),
             [image(WHITE, "GameImg_barBg", ray=False),
              {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0, "fillRect": ref(ROW + "Slider/Fill")}}], [
            node("Fill", rect(amin=(0, 0), amax=(0, 1), pivot=(0, 0.5), size=(0, 0)), [image(WHITE, "GameImg_barFill", ray=False)]),
            fill_label("Text", "0/1", 26),
        ], pos=(124, 16)),
        node("Finish", rect(**STRETCH), [image([0.25, 0.55, 0.3, 0.35], ray=False)], [
            button("btn_claim", ACCENT, (150, 60), (-12, -10), amin=(1, 1), pivot=(1, 1),
                   children=[fill_label("Text", "UI_Claim", 28, "UI_Claim")]),
        ], active=False),
    ])


def hud():
    gm = node("GM", rect(amin=(0, 1), pivot=(0, 1), size=(300, 480)), [image([0, 0, 0, 0.7])], [
        gm_button("AddCoinBtn", "+100 coins", -20), gm_button("AddStarBtn", "+10 stars", -94),
        gm_button("EXPBtn", "+100 exp", -168), gm_button("RemoveAdBtn", "Remove AD: NO", -242),
        gm_button("NavMeshBtn", "NavMesh", -316), gm_button("HideBtn", "Hide", -390),
    ], pos=(24, -420), active=False)
    jump = node("node_gm", rect(amin=(0, 1), pivot=(0, 1), size=(300, 80)), [], [
        node("input", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(180, 70)),
             [image([1, 1, 1, 0.9]), {"type": "InputField", "fields": {"textComponent": ref("top/node_gm/input/Text")}}],
             [fill_label("Text", "", 30)]),
        button("btn_jump", BLUE, (100, 70), (0, 0), amin=(1, 0.5), pivot=(1, 0.5), children=[fill_label("Text", "Go", 28)]),
    ], pos=(24, -920), active=False)
    top = node("top", rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 1000)), [], [
        button("btn_pause", WHITE, (110, 110), (24, -24), amin=(0, 1), pivot=(0, 1), sprite="GameImg_btnPause"),
        node("money", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(340, 90)), [image(WHITE, "GameImg_panelDark", ray=False)], [
            node("coin", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(64, 64)), [image(WHITE, "Icon_coin", ray=False)],
                 pos=(14, 0)),
            node("lb_money", rect(amin=(0, 0), amax=(1, 1), size=(-90, 0)), text("0", 48), pos=(36, 0)),
        ], pos=(0, -28)),
        node("level", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(300, 60)), [image(WHITE, "GameImg_panelDark", ray=False)],
             [fill_label("lb_level", "level", 34)], pos=(0, -130)),
        button("btn_audio", WHITE, (110, 110), (-24, -24), amin=(1, 1), pivot=(1, 1)),
        node("player", rect(amin=(0, 1), pivot=(0, 1), size=(300, 90)), [], [
            node("badge", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(90, 90)), [image(WHITE, "Icon_star", ray=False)],
                 [fill_label("lb_player_level", "1", 40)]),
            node("exp_bg", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(184, 26)), [image(WHITE, "GameImg_barBg", ray=False)], [
                node("rect_player_exp", rect(amin=(0, 0), amax=(0, 1), pivot=(0, 0.5), size=(0, 0)),
                     [image(WHITE, "GameImg_barFill", ray=False)]),
            ], pos=(100, 0)),
        ], pos=(24, -160)),
        top_button("btn_1", "UI_Profile", -160), top_button("btn_2", "UI_Quests", -330),
        top_button("btn_3", "UI_Map_Title", -500),
        gm, jump,
    ])
    tasks = node("tasks", rect(amin=(0, 1), pivot=(0, 1), size=(560, 420)), [], [task_row()], pos=(24, -280))
    buffs = node("buffs", rect(amin=(1, 1), pivot=(1, 1), size=(150, 600)), [], [], pos=(-24, -680))
    buff_item = node("buffItem", rect(amin=(0, 1), pivot=(0, 1), size=(150, 130)), [{
        "type": "BuffViewItem", "fields": {"_lb_time": ref("buffItem/time"), "_icon": ref("buffItem/icon")}}], [
        node("icon", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(90, 90)), [image(WHITE, ray=False)]),
        node("time", rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 36)), text("00:00", 26)),
    ], active=False)
    tip = node("rect_player_tip", rect(size=(360, 80)), [image(WHITE, "GameImg_panelDark", ray=False)], [
        node("icons", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(64, 64)), [], [
            node("icon0", rect(**STRETCH), [image(WHITE, "Icon_tip0", ray=False)], active=False),
            node("icon1", rect(**STRETCH), [image(WHITE, "Icon_tip1", ray=False)], active=False),
        ], pos=(8, 0)),
        node("text", rect(amin=(0, 0), amax=(1, 1), size=(-84, 0)), text("", 30), pos=(36, 0)),
    ], pos=(0, 0), active=False)
    stick = node("joystick", rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 900)),
                 [image([0, 0, 0, 0]), {"type": "Joystick", "fields": {"handleRange": 1, "deadZone": 0}}], [
        node("bg", rect(size=(300, 300)), [image([1, 1, 1, 0.6], "Icon_joystick_base", ray=False), {"type": "JoystickHelper"}], [
            node("handle", rect(size=(130, 130)), [image([1, 1, 1, 0.9], "Icon_joystick_knob", ray=False)]),
        ]),
    ])
    opers = node("opers", rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 360)), [], [
        head_button("btn_drill", "UI_Drill", -180), head_button("btn_collect", "UI_Collect", 0),
        head_button("btn_crystal", "UI_Crystal", 180),
        button("btn_home", RED, (150, 110), (-40, 200), amin=(1, 0), pivot=(1, 0),
               children=[fill_label("Text", "UI_Exit", 30, "UI_Exit")]),
    ], active=False)
    # The experience flight: a burst from the middle of the screen to the level badge. Canvas units
    # are pixels, so the arrival distances are pixels too.
    exp_flight = node("expFlight", rect(**STRETCH), [{
        "type": "ExpItem", "fields": {"_particleView": ref("expFlight/particles"), "_particlePath": ref("expFlight/particles"),
                                      "_coinTrans": ref("top/player/badge")}}], [
        node("particles", rect(size=(10, 10)), [
            {"type": "ParticleSystem", "fields": {"playOnAwake": False, "looping": False, "duration": 0.3, "burstCount": 12,
                                                  "rateOverTime": 0, "startLifetime": 1.0, "startSpeed": 400,
                                                  "startSize": 24, "startColor": ACCENT, "shapeAngle": 60}},
            {"type": "ParticlePath", "fields": {"DestroyDistance": 8, "CheckPosDistance": 16}},
            # The burst is drawn on the HUD canvas, in order with the widgets.
            {"type": "UIParticle", "fields": {"color": WHITE, "sprite": "GameImg_particleDot"}}]),
    ])
    mask = node("img_mask", rect(**STRETCH), [image([1, 1, 1, 0], ray=False)], active=False)
    comp = {"type": "GameView", "fields": {
        "btn_pause": ref("top/btn_pause"), "btn_audio": ref("top/btn_audio"), "lb_level": ref("top/level/lb_level"),
        "node_gm": ref("top/node_gm"), "input": ref("top/node_gm/input"), "btn_jump": ref("top/node_gm/btn_jump"),
        "lb_money": ref("top/money/lb_money"), "node_opers": ref("opers"), "btn_home": ref("opers/btn_home"),
        "btn_drill": ref("opers/btn_drill"), "btn_collect": ref("opers/btn_collect"),
        "btn_crystal": ref("opers/btn_crystal"), "img_mask": ref("img_mask"), "_taskContent": ref("tasks"),
        "lb_player_level": ref("top/player/badge/lb_player_level"),
        "rect_player_exp": ref("top/player/exp_bg/rect_player_exp"), "rect_player_tip": ref("rect_player_tip"),
        "buffParent": ref("buffs"), "buffItem": ref("buffItem")}}
    # Drawn in order: the stick lies under every button, the flash over everything.
    return screen("GameView", comp, [stick, tasks, buffs, buff_item, top, opers, tip, exp_flight, mask], dim=False)


# ---- Small screens -------------------------------------------------------------------------------

def panel(children, size=(860, 760)):
    return node("Content", rect(size=size), [image([1, 1, 1, 1], "GameImg_panelDark")], children)


def title(key, y=-40, size=52):
    return node("Title", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(800, 90)), text(key, size, key), pos=(0, y))


def level_up():
    comp = {"type": "LevelUpVew", "fields": {"_content": ref("Content"), "_animType": 1,
                                             "_closeBtn": ref("Content/btn_close"),
                                             "_levelText": ref("Content/badge/level"),
                                             "_rewardStarText": ref("Content/reward/stars")}}
    return screen("LevelUpView", comp, [panel([
        title("UI_LevelUp_Title"),
        node("badge", rect(size=(220, 220)), [image(WHITE, "Icon_star", ray=False)],
             [fill_label("level", "1", 96)], pos=(0, 90)),
        node("reward", rect(size=(600, 80)), [], [
            node("label", rect(amin=(0, 0), amax=(0.7, 1), size=(0, 0)), text("UI_LevelUp_Reward", 36, "UI_LevelUp_Reward")),
            node("stars", rect(amin=(0.7, 0), amax=(1, 1), size=(0, 0)), text("+1", 44)),
        ], pos=(0, -100)),
        button("btn_close", GREEN, (360, 100), (0, 50), amin=(0.5, 0), pivot=(0.5, 0),
               children=[fill_label("Text", "UI_Continue", 36, "UI_Continue")]),
    ])])


def net_err():
    comp = {"type": "NetErrView", "fields": {"_content": ref("Content"), "_animType": 1, "_netBtn": ref("Content/btn_net")}}
    return screen("NetErrView", comp, [panel([
        title("UI_NetErr_Title"),
        node("Text", rect(size=(760, 240)), text("UI_NetErr_Content", 36, "UI_NetErr_Content"), pos=(0, 40)),
        button("btn_net", BLUE, (360, 100), (0, 50), amin=(0.5, 0), pivot=(0.5, 0),
               children=[fill_label("Text", "UI_Retry", 36, "UI_Retry")]),
    ], size=(860, 620))])


def map_view():
    comp = {"type": "MapVew", "fields": {"_content": ref("Content"), "_animType": 2, "btn_close": ref("Content/btn_close")}}
    return screen("MapView", comp, [panel([
        title("UI_Map_Title"),
        node("map", rect(size=(780, 1100)), [image(WHITE, "Icon_map", ray=False)], pos=(0, -30)),
        button("btn_close", WHITE, (90, 90), (-20, -20), amin=(1, 1), pivot=(1, 1), sprite="GameImg_btnClose"),
    ], size=(900, 1400))])


def game_over():
    comp = {"type": "GameOverView", "fields": {"_content": ref("Content"), "_animType": 1,
                                               "btn_next": ref("Content/btn_next"), "btn_again": ref("Content/btn_again")}}
    # Each button carries the title of its outcome, so the panel reads right whichever is shown.
    def outcome(name, key, color, caption):
        return button(name, color, (360, 100), (0, 60), amin=(0.5, 0), pivot=(0.5, 0), children=[
            fill_label("Text", caption, 36, caption),
            node("Title", rect(amin=(0.5, 1), pivot=(0.5, 0), size=(800, 100)), text(key, 56, key), pos=(0, 300)),
        ])
    return screen("GameOver", comp, [panel([
        outcome("btn_next", "UI_GameOver_Win", GREEN, "UI_Next"),
        outcome("btn_again", "UI_GameOver_Lose", BLUE, "UI_TryAgain"),
    ], size=(860, 620))])


def main_view():
    return {"name": "UI_MainView", "layer": 5, "components": [rect(**STRETCH), {"type": "MainView"}]}


def game_guide():
    fingers = [node(n, rect(size=(120, 120)), [image(WHITE, "Icon_hand_" + n, ray=False)], active=False)
               for n in ("rightDown", "leftDown", "rightUp", "leftUp")]
    # The strong guide's mask: a light dimming (the target stays readable under it) that catches
    # every touch outside its target; lowered until a strong guide raises it.
    mask = node("strongMask", rect(**STRETCH), [{"type": "StrongGuideMask", "fields": {"color": [0, 0, 0, 0.35]}}],
                active=False)
    # The first-move hint: a hand over the stick's place, shown until the first push.
    first = node("firstGame", rect(amin=(0.5, 0), pivot=(0.5, 0), size=(160, 160)),
                 [image(WHITE, "Icon_hand_rightUp", ray=False)], pos=(60, 260), active=False)
    fields = {"hand": ref("hand"), "strongMask": ref("strongMask"), "firstGameGo": ref("firstGame")}
    return {"name": "UI_GameGuide", "layer": 5,
            "components": [rect(**STRETCH), {"type": "UIGuideCtrl", "fields": fields}],
            "children": [mask, first, node("hand", rect(size=(120, 120)), [], fingers)]}


def step_guide():
    # The general step guide: its mask draws the darkening with the hole itself. Its sample guide
    # speaks Chinese only, and so do its two buttons.
    comp = {"type": "GuideView", "fields": {"guideMask": ref("Mask"), "guideText": ref("TextPanel/Text"),
                                            "nextButton": ref("NextButton"), "skipButton": ref("SkipButton"),
                                            "textPanel": ref("TextPanel"), "fingerImage": ref("FingerImage")}}
    return screen("StepGuide", comp, [
        node("Mask", rect(**STRETCH), [{"type": "GuideMask", "fields": {"maskColor": [0, 0, 0, 0.8]}}]),
        node("TextPanel", rect(size=(760, 140)), [image(WHITE, "GameImg_panelDark", ray=False)],
             [fill_label("Text", "", 40)]),
        node("FingerImage", rect(size=(120, 120)), [image(WHITE, "Icon_hand_rightUp", ray=False)]),
        button("NextButton", GREEN, (220, 90), (-140, 120), amin=(0.5, 0), pivot=(0.5, 0),
               children=[fill_label("Text", "下一步", 36)], active=False),
        button("SkipButton", BLUE, (220, 90), (140, 120), amin=(0.5, 0), pivot=(0.5, 0),
               children=[fill_label("Text", "跳过", 36)], active=False),
    ], dim=False)

# ---- Booster, profile, daily-quest and area-unlock screens -----------------------------------------

def solid_panel(children, size):
    # These panels carry whole lists and a preview: an opaque ground keeps the HUD from showing through.
    return node("Content", rect(size=size), [image([0.21, 0.22, 0.28, 1], "GameImg_panel")], children)


def close_x(name="btn_close"):
    return button(name, WHITE, (100, 100), (-18, -18), amin=(1, 1), pivot=(1, 1), sprite="GameImg_btnClose")


def label(name, value, size, rt_size, pos, key=None, amin=(0.5, 0.5), pivot=(0.5, 0.5), active=True):
    return node(name, rect(amin, None, pivot, rt_size), text(value, size, key), pos=pos, active=active)


def picture(name, sprite, size, pos, amin=(0.5, 0.5), pivot=(0.5, 0.5), color=WHITE, active=True):
    return node(name, rect(amin, None, pivot, size), [image(color, sprite, ray=False)], pos=pos, active=active)


def ad_mark(pos=(44, 0)):
    # The mark of a button that plays an advertisement, at its left end.
    return picture("ad", "Icon_ad", (72, 72), pos, amin=(0, 0.5), pivot=(0.5, 0.5))


def preview_image(name, size, pos):
    # The 3D preview: a raw image over a round light ground; the camera clears to transparent.
    return node(name + "Bg", rect(size=size), [image([1, 1, 1, 0.08], "GameImg_panel", ray=False)], [
        node(name, rect(**STRETCH), [{"type": "RawImage", "fields": {"color": WHITE, "raycastTarget": False}}]),
    ], pos=pos)


def prop_view():
    comp = {"type": "PropView", "fields": {
        "_content": ref("Content"), "_animType": 1, "_closeBtn": ref("Content/btn_close"),
        "_desText": ref("Content/Des"), "_timeText": ref("Content/time/Text"), "_nameText": ref("Content/Title"),
        "_adBtn": ref("Content/btn_ad"), "_propImage": ref("Content/PreviewBg/Preview")}}
    return screen("PropView", comp, [solid_panel([
        label("Title", "", 56, (800, 90), (0, -40), amin=(0.5, 1), pivot=(0.5, 1)),
        preview_image("Preview", (440, 440), (0, 230)),
        label("Des", "", 36, (780, 150), (0, -70)),
        node("time", rect(size=(520, 64)), [image(WHITE, "GameImg_panelDark", ray=False)], [
            fill_label("Text", "", 32)], pos=(0, -190)),
        button("btn_ad", GREEN, (520, 130), (0, 170), amin=(0.5, 0), pivot=(0.5, 0), children=[
            ad_mark(), node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-110, 0)), text("UI_Prop_Get", 46, "UI_Prop_Get"),
                            pos=(40, 0))]),
        button("btn_close", [0, 0, 0, 0], (420, 84), (0, 60), amin=(0.5, 0), pivot=(0.5, 0),
               children=[fill_label("Text", "UI_NoThanks", 34, "UI_NoThanks")]),
    ], (880, 1180))])


def unlock_area_view():
    comp = {"type": "UnlockAreaView", "fields": {
        "_content": ref("Content"), "_animType": 1, "_adBtn": ref("Content/btn_ad"), "_cashBtn": ref("Content/btn_cash"),
        "_closeBtn": ref("Content/btn_close"), "_areaText": ref("Content/Area"),
        "_costText": ref("Content/btn_cash/CostText"), "_grayBtn": ref("Content/btn_gray"), "_maxGo": ref("Content/Max")}}

    def price(name, colour, active=True):
        sprite = "GameImg_btnGrey" if colour is None else None
        return button(name, colour or WHITE, (460, 124), (0, 200), amin=(0.5, 0), pivot=(0.5, 0), sprite=sprite,
                      active=active, children=[
                          picture("coin", "Icon_coin", (64, 64), (48, 0), amin=(0, 0.5)),
                          node("CostText", rect(amin=(0, 0), amax=(1, 1), size=(-110, 0)), text("0", 46), pos=(40, 0))])
    return screen("UnlockAreaView", comp, [solid_panel([
        title("AreaUI_Text1"),
        close_x(),
        picture("Icon", "Icon_ico_task7", (220, 220), (0, 190)),
        label("Area", "", 44, (780, 100), (0, 20)),
        price("btn_cash", GREEN),
        price("btn_gray", None, active=False),
        button("btn_ad", BLUE, (460, 124), (0, 56), amin=(0.5, 0), pivot=(0.5, 0), children=[
            ad_mark(), node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-110, 0)), text("FREE", 44, "FREE"), pos=(40, 0))]),
        label("Max", "UI_Max", 60, (460, 124), (0, 130), key="UI_Max", amin=(0.5, 0), pivot=(0.5, 0), active=False),
    ], (860, 900))])


def list_view(path, size, pos, rows, spacing=16, amin=(0.5, 0), pivot=(0.5, 0)):
    """A clipped recycling list at `path` (from the screen root) whose row templates lie in its content."""
    names = [r["name"] for r in rows]
    return node(path.split("/")[-1], rect(amin, None, pivot, size), [
        image([0, 0, 0, 0]), {"type": "RectMask2D"},
        {"type": "LoopListView", "fields": {"viewport": ref(path), "content": ref(path + "/content"),
                                            "itemTemplates": [ref(path + "/content/" + n) for n in names],
                                            "spacing": spacing}}], [
        node("content", rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 0)), [], rows),
    ], pos=pos)


def quest_row(path):
    r = path + "/"
    comp = {"type": "DailyQuestItem", "fields": {
        "_slider": ref(r + "Slider"), "_desText": ref(r + "Des"), "_rewardText": ref(r + "Reward/Text"),
        "_progressText": ref(r + "Slider/Text"), "_claimBtn": ref(r + "btn_claim"), "_claimMask": ref(r + "Mask"),
        "_claimedGo": ref(r + "Claimed")}}
    claim_box = dict(amin=(1, 0.5), pivot=(1, 0.5))
    return node("DailyQuestItem", rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 176)),
                [image(WHITE, "GameImg_panelDark"), comp], [
        node("Des", rect(amin=(0, 1), amax=(1, 1), pivot=(0, 1), size=(-300, 64)), text("", 32), pos=(28, -14)),
        node("Reward", rect(amin=(0, 0), pivot=(0, 0), size=(170, 56)), [], [
            picture("coin", "Icon_coin", (52, 52), (26, 0), amin=(0, 0.5)),
            node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-60, 0)), text("0", 32), pos=(30, 0))], pos=(24, 22)),
        node("Slider", rect(amin=(0, 0), amax=(1, 0), pivot=(0, 0), size=(-520, 40)),
             [image(WHITE, "GameImg_barBg", ray=False),
              {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0, "fillRect": ref(r + "Slider/Fill")}}], [
            node("Fill", rect(amin=(0, 0), amax=(0, 1), pivot=(0, 0.5), size=(0, 0)), [image(WHITE, "GameImg_barFill", ray=False)]),
            fill_label("Text", "0/1", 28)], pos=(210, 30)),
        button("btn_claim", ACCENT, (230, 100), (-24, 0), children=[
            fill_label("Text", "UI_Claim", 36, "UI_Claim"),
            node("Red", rect(amin=(1, 1), size=(40, 40)), [image(WHITE, "Icon_reddot", ray=False)], pos=(-8, -8),
                 active=False)], **claim_box),
        # The cover takes the taps of a quest that cannot be claimed.
        node("Mask", rect(size=(230, 100), **claim_box), [image(WHITE, "GameImg_btnGrey")],
             [fill_label("Text", "UI_Claim", 36, "UI_Claim")], pos=(-24, 0)),
        node("Claimed", rect(size=(230, 100), **claim_box), [image([0.28, 0.62, 0.32, 1], "GameImg_panel", ray=False)],
             [fill_label("Text", "UI_Claimed", 34, "UI_Claimed")], pos=(-24, 0), active=False),
    ])


def coin_flight(name):
    # One coin flight, copied for every money gain; the copy flies its coins to the money display.
    return node(name, rect(size=(10, 10)), [{"type": "CoinAnimItem", "fields": {"_particleView": ref("Content/" + name + "/particles")}}], [
        node("particles", rect(size=(10, 10)), [
            {"type": "ParticleSystem", "fields": {"playOnAwake": False, "looping": False, "duration": 0.3, "burstCount": 14,
                                                  "rateOverTime": 0, "startLifetime": 1.0, "startSpeed": 420,
                                                  "startSize": 44, "startColor": WHITE, "shapeAngle": 70}},
            {"type": "ParticlePath", "fields": {"DestroyDistance": 10, "CheckPosDistance": 20}},
            {"type": "UIParticle", "fields": {"color": WHITE, "sprite": "Icon_coin"}}]),
    ], pos=(0, -100), active=False)


def daily_quest_view():
    lst = "Content/List"
    comp = {"type": "DailyQuestView", "fields": {
        "_content": ref("Content"), "_animType": 2, "_closeBtn": ref("Content/btn_close"), "_loopList": ref(lst),
        "_countdownText": ref("Content/Countdown"), "_moneyText": ref("Content/money/Text"),
        "_animTarget": ref("Content/money/coin"), "_coinAnimItem": ref("Content/coinFlight")}}
    return screen("DailyQuestView", comp, [solid_panel([
        title("UI_DailyQuest_Title"),
        close_x(),
        node("money", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(360, 84)), [image(WHITE, "GameImg_panelDark", ray=False)], [
            picture("coin", "Icon_coin", (64, 64), (46, 0), amin=(0, 0.5)),
            node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-100, 0)), text("0", 44), pos=(40, 0))], pos=(0, -140)),
        label("Countdown", "", 34, (820, 60), (0, -240), amin=(0.5, 1), pivot=(0.5, 1)),
        list_view(lst, (900, 1150), (0, 36), [quest_row(lst + "/content/DailyQuestItem")]),
        coin_flight("coinFlight"),
    ], (960, 1560))])


def upgrade_row(path):
    r = path + "/"
    comp = {"type": "PlayerUpgradeItem", "fields": {
        "_icon": ref(r + "Icon"), "_starBtn": ref(r + "btn_star"), "_nameText": ref(r + "Name"), "_desText": ref(r + "Des"),
        "_levelText": ref(r + "Level"), "_maxGo": ref(r + "Max"), "_starGrayGo": ref(r + "Gray")}}
    price_box = dict(amin=(1, 0.5), pivot=(1, 0.5))

    def price(name, colour, sprite=None, has_button=True):
        kids = [picture("star", "Icon_star", (52, 52), (36, 0), amin=(0, 0.5)),
                node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-76, 0)), text("0", 36), pos=(30, 0))]
        if has_button:
            return button(name, colour, (200, 92), (-20, 0), children=kids, **price_box)
        return node(name, rect(size=(200, 92), **price_box), [image(WHITE, sprite, ray=False)], kids, pos=(-20, 0))
    return node("PlayerUpgradeItem", rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 128)),
                [image(WHITE, "GameImg_panelDark"), comp], [
        picture("Icon", None, (96, 96), (18, 0), amin=(0, 0.5), pivot=(0, 0.5)),
        node("Name", rect(amin=(0, 1), pivot=(0, 1), size=(420, 54)), text("", 32), pos=(128, -12)),
        node("Level", rect(amin=(0, 1), pivot=(0, 1), size=(150, 54)), text("", 28), pos=(560, -12)),
        node("Des", rect(amin=(0, 0), pivot=(0, 0), size=(560, 50)), text("", 30), pos=(128, 12)),
        price("btn_star", ACCENT),
        price("Gray", None, "GameImg_btnGrey", has_button=False),
        node("Max", rect(size=(200, 92), **price_box), [], [fill_label("Text", "UI_Max", 40, "UI_Max")], pos=(-20, 0),
             active=False),
    ])


def tab_button(name, key, x):
    return button(name, PANEL, (330, 96), (x, -150), amin=(0.5, 1), pivot=(0.5, 1), children=[
        fill_label("Text", key, 36, key),
        node("Sel", rect(amin=(0.5, 0), pivot=(0.5, 0), size=(280, 10)), [image(ACCENT, ray=False)], pos=(0, 6),
             active=False)])


def individuation_view():
    up = "Content/Upgrade"
    lst = up + "/List"
    skin = "Content/Skin"
    comp = {"type": "IndividuationView", "fields": {
        "_content": ref("Content"), "_animType": 2, "_closeBtn": ref("Content/btn_close"),
        "_btns": [ref("Content/btn_tab0"), ref("Content/btn_tab1")], "_upgradeContent": ref(up),
        "_skinContent": ref(skin)}}
    upgrade = node("Upgrade", rect(amin=(0, 0), amax=(1, 1), size=(0, -260)), [{
        "type": "PlayerUpgradeContent", "fields": {
            "_inputField": ref(up + "/Name"), "_starText": ref(up + "/stars/Text"), "_expText": ref(up + "/exp/Text"),
            "_levelText": ref(up + "/badge/Text"), "_levelSlider": ref(up + "/exp/Fill"),
            "_rawImage": ref(up + "/PreviewBg/Preview"), "_loopListView": ref(lst)}}], [
        preview_image("Preview", (380, 380), (-270, 420)),
        node("Name", rect(size=(500, 90)), [image([1, 1, 1, 0.92], "GameImg_panel"), {
            "type": "InputField", "fields": {"textComponent": ref(up + "/Name/Text"), "characterLimit": 16}}], [
            node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-40, 0)),
                 [{"type": "Text", "fields": {"text": "", "fontSize": 38, "raycastTarget": False, "bestFit": True,
                                              "bestFitMinSize": 20, "color": [0.18, 0.15, 0.12, 1]}}])], pos=(190, 560)),
        node("badge", rect(size=(110, 110)), [image(WHITE, "Icon_star", ray=False)], [fill_label("Text", "1", 44)],
             pos=(0, 440)),
        node("exp", rect(size=(340, 40)), [image(WHITE, "GameImg_barBg", ray=False)], [
            node("Fill", rect(**STRETCH), [image(WHITE, "GameImg_barFill", ray=False)]),
            fill_label("Text", "0/1", 28)], pos=(250, 440)),
        node("stars", rect(size=(260, 80)), [image(WHITE, "GameImg_panelDark", ray=False)], [
            picture("star", "Icon_star", (60, 60), (40, 0), amin=(0, 0.5)),
            node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-90, 0)), text("0", 40), pos=(36, 0))], pos=(190, 320)),
        list_view(lst, (940, 840), (0, 30), [upgrade_row(lst + "/content/PlayerUpgradeItem")], spacing=12),
    ])
    # The Fill of the experience bar is a filled image: its fill amount shows the experience.
    upgrade["children"][3]["children"][0]["components"][1]["fields"]["fillAmount"] = 0
    swatch = node("Swatch", rect(size=(120, 120)), [image(WHITE, "GameImg_panel"), {"type": "Button"}], [
        node("Color", rect(size=(48, 48)), [image(WHITE, ray=False)])])
    skin_tab = node("Skin", rect(amin=(0, 0), amax=(1, 1), size=(0, -260)), [{
        "type": "PlayerSkinContent", "fields": {"_rawImage": ref(skin + "/PreviewBg/Preview"), "_layout": ref(skin + "/Layout")}}], [
        preview_image("Preview", (620, 620), (0, 250)),
        # Swatches in rows of three (placed by the tab): the layout is drawn at 1.6 times its size,
        # so the chosen swatch's 56 x 56 against 48 x 48 reads at a glance.
        node("Layout", rect(size=(450, 300)), [], [swatch], pos=(0, -380)),
    ], active=False)
    skin_tab["children"][1]["scale"] = [1.6, 1.6, 1]
    return screen("IndividuationView", comp, [solid_panel([
        title("UI_Profile_Title"),
        close_x(),
        tab_button("btn_tab0", "UI_Profile_TabUpgrade", -170),
        tab_button("btn_tab1", "UI_Profile_TabSkin", 170),
        upgrade, skin_tab,
    ], (1000, 1760))])


# ---- The 3D previews: templates placed under "StartUp" on the preview layer (8) ---------------------

PREVIEW_LAYER = 8
# What each booster shows: the sign of its prop on the map, larger (tools/look/apply_looks.py).
PROP_SIGNS = {1: ("Sphere", "Gold"), 2: ("Cone", "Crystal"), 3: ("Cylinder", "Money"), 4: ("Box", "Accent"),
              5: ("Capsule", "Copper"), 6: ("Sphere", "Crystal"), 7: ("Box", "Gold"), 8: ("Cone", "Copper"),
              9: ("Cylinder", "Accent"), 10: ("Capsule", "Gold"), 11: ("Rock", "Crystal")}


def world(name, comps=(), children=(), pos=None, rot=None, scale=None, active=True):
    n = {"name": name, "layer": PREVIEW_LAYER}
    if pos is not None:
        n["position"] = list(pos)
    if rot is not None:
        n["rotation"] = list(rot)
    if scale is not None:
        n["scale"] = list(scale)
    if not active:
        n["active"] = False
    if comps:
        n["components"] = list(comps)
    if children:
        n["children"] = list(children)
    return n


def mesh(shape, colour, seed=None):
    f = {"mesh": shape}
    if seed is not None:
        f["seed"] = seed
    r = {"material": "Materials/" + colour} if isinstance(colour, str) else {"color": colour}
    return [{"type": "MeshFilter", "fields": f}, {"type": "MeshRenderer", "fields": r}]


def preview_camera(pos, rot, fov, size=512):
    # Draws only the preview layer into its own texture, cleared to transparent.
    return world("Camera", [{"type": "Camera", "fields": {
        "fieldOfView": fov, "clearFlags": 2, "backgroundColor": [0, 0, 0, 0], "cullingMask": 1 << PREVIEW_LAYER,
        "nearClipPlane": 0.1, "farClipPlane": 20, "targetWidth": size, "targetHeight": size, "targetDepth": 16}}],
        pos=pos, rot=rot)


def prop_display():
    props = []
    for n, (shape, colour) in PROP_SIGNS.items():
        props.append(world("Prop%d" % n, children=[
            world("pad", mesh("Cylinder", "Accent"), pos=(0, -0.55, 0), scale=(1.3, 0.1, 1.3)),
            world("model", mesh(shape, colour, seed=n if shape == "Rock" else None), pos=(0, 0, 0), scale=(0.9, 0.9, 0.9)),
        ], active=False))
    return world("Item_PropDisplay", [{"type": "PropDisplayItem"}],
                 props + [preview_camera((0, 0.4, -3.2), (6, 0, 0), 34)], pos=(-20, 0, 0))


def player_display():
    # "look" is the body the skin colour paints; the work vest, boots and helmet keep their colours.
    skin = [0.95, 0.65, 0.15, 1]
    vest = [0.96, 0.45, 0.12, 1]
    model = world("model", children=[
        world("look", mesh("Capsule", skin), pos=(0, 0.95, 0), scale=(1.5, 1.5, 1.1)),  # 0.75 wide
        world("vest", mesh("Box", vest), pos=(0, 0.95, 0), scale=(0.86, 0.62, 0.66)),
        world("stripe", mesh("Box", "Paint"), pos=(0, 1.0, 0), scale=(0.88, 0.08, 0.68)),
        world("bootL", mesh("Box", "Dark"), pos=(-0.18, 0.1, 0.04), scale=(0.26, 0.2, 0.4)),
        world("bootR", mesh("Box", "Dark"), pos=(0.18, 0.1, 0.04), scale=(0.26, 0.2, 0.4)),
        world("helmet", mesh("Sphere", "Gold"), pos=(0, 1.72, 0), scale=(0.72, 0.42, 0.72)),
        world("brim", mesh("Cylinder", "Gold"), pos=(0, 1.62, 0.05), scale=(0.8, 0.04, 0.85)),
        world("eyeL", mesh("Sphere", "Dark"), pos=(-0.13, 1.45, -0.27), scale=(0.09, 0.11, 0.05)),
        world("eyeR", mesh("Sphere", "Dark"), pos=(0.13, 1.45, -0.27), scale=(0.09, 0.11, 0.05)),
        world("ground", mesh("Cylinder", "Accent"), pos=(0, -0.03, 0), scale=(1.4, 0.06, 1.4)),
    ])
    anim = {"type": "Animator", "fields": {"parameters": ["walk", "run", "drive", "carry"]}}
    return world("Item_PlayerDisplay", [anim, {"type": "PlayerDisplayItem", "fields": {"_animtor": ref("")}}],
                 [model, preview_camera((0, 1.0, -3.6), (0, 0, 0), 40)], pos=(-40, 0, 0), rot=(0, 0, 0))


ITEMS = {"PropDisplay": prop_display, "PlayerDisplay": player_display}


# ---- Upgrade screen and assistant office --------------------------------------------------------

GREY_BUTTON = "GameImg_btnGrey"
# The rows of the panels: a lighter slate on the dark panel, white labels on it.
ROW_TINT = [0.24, 0.27, 0.36, 1]
LEVEL_COLOUR = [1, 0.82, 0.35, 1]


def coloured(comps, colour):
    comps[0]["fields"]["color"] = colour
    return comps


def ltext(value, size, key=None, colour=None):
    """A label that reads from the left."""
    comps = text(value, size, key)
    comps[0]["fields"]["horizontalAlign"] = 0
    return coloured(comps, colour) if colour else comps


def caption(name, key, size, amin=(0, 0), amax=(1, 1), pos=None, sized=(0, 0)):
    """A label that fills a part of its parent and shows a fixed text by key."""
    return node(name, rect(amin=amin, amax=amax, size=sized), text(key, size, key), pos=pos)


def price_button(name, color, size, pos, active=True, sprite=None):
    """A button with a coin and its price text "Text"."""
    coin = int(size[1] * 0.6)
    return button(name, color, size, pos, amin=(1, 0.5), pivot=(1, 0.5), sprite=sprite, active=active, children=[
        node("coin", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(coin, coin)), [image(WHITE, "Icon_coin", ray=False)],
             pos=(20, 0)),
        node("Text", rect(amin=(0, 0), amax=(1, 1), size=(-coin - 40, 0)), text("0", int(size[1] * 0.42)),
             pos=(coin // 2 + 14, 0)),
    ])


def panel_frame(view, comp_fields, title_key, children, size, keyed=True):
    """A panel screen: the dark frame, its title (a fixed text, or one the screen sets when not
    `keyed`), the close button and the content."""
    comp = {"type": view, "fields": dict({"_content": ref("Content"), "_animType": 1,
                                          "_closeBtn": ref("Content/btn_close")}, **comp_fields)}
    return screen(view, comp, [panel([
        node("Title", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(760, 110)), text(title_key, 60, title_key if keyed else None),
             pos=(0, -30)),
        button("btn_close", WHITE, (100, 100), (-24, -24), amin=(1, 1), pivot=(1, 1), sprite="GameImg_btnClose"),
    ] + children, size=size)])


def full_list(path, row, width, rows, spacing):
    """A recycling list under the title that shows every row at once."""
    height = rows * row["components"][0]["fields"]["sizeDelta"][1] + (rows - 1) * spacing
    return node("List", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(width, height)), [{
        "type": "LoopListView", "fields": {"content": ref(path + "/Content"), "itemTemplates": [ref(path + "/Content/" + row["name"])],
                                           "spacing": spacing}}], [
        node("Content", rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 0)), [], [row]),
    ], pos=(0, -160))


def list_row(name, height, fields, children):
    """A row as wide as its list."""
    return node(name, rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, height)),
                [image(ROW_TINT, "GameImg_panel"), {"type": name, "fields": fields}], children, active=False)


UROW = "Content/List/Content/UpgradeItem/"


def upgrade_item_row():
    def at(name):
        return ref(UROW + name)
    return list_row("UpgradeItem", 220, {
        "_icon": at("IconBg/Icon"), "_adBtn": at("Buttons/btn_ad"), "_cashBtn": at("Buttons/btn_cash"),
        "_freeBtn": at("Buttons/btn_free"), "_nameText": at("Name"), "_desText": at("Des"), "_levelText": at("Level"),
        "_maxGo": at("Buttons/max"), "_cashGrayGo": at("Buttons/btn_cash_gray")}, [
        node("IconBg", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(170, 170)), [image(WHITE, "GameImg_panelDark", ray=False)], [
            node("Icon", rect(size=(130, 130)), [image(WHITE, ray=False)]),
        ], pos=(24, 0)),
        node("Name", rect(amin=(0, 1), pivot=(0, 1), size=(400, 64)), ltext("", 42), pos=(216, -22)),
        node("Level", rect(amin=(0, 1), pivot=(0, 1), size=(400, 50)), ltext("", 32, colour=LEVEL_COLOUR), pos=(216, -88)),
        node("Des", rect(amin=(0, 0), pivot=(0, 0), size=(400, 56)), ltext("", 38), pos=(216, 22)),
        node("Buttons", rect(amin=(1, 0.5), pivot=(1, 0.5), size=(290, 200)), [], [
            price_button("btn_cash", GREEN, (290, 96), (0, -48)),
            price_button("btn_cash_gray", WHITE, (290, 96), (0, -48), sprite=GREY_BUTTON, active=False),
            button("btn_ad", BLUE, (290, 84), (0, 50), amin=(1, 0.5), pivot=(1, 0.5),
                   children=[caption("Text", "UI_Upgrade_WatchAd", 34)]),
            button("btn_free", ACCENT, (290, 120), (0, 0), amin=(1, 0.5), pivot=(1, 0.5), active=False, children=[
                caption("Text", "FREE", 46),
                node("gray", rect(**STRETCH), [image([0.45, 0.45, 0.5, 0.85], GREY_BUTTON, ray=False)], active=False),
            ]),
            node("max", rect(amin=(1, 0.5), pivot=(1, 0.5), size=(290, 120)), coloured(text("UI_Max", 56, "UI_Max"), LEVEL_COLOUR),
                 active=False),
        ], pos=(-24, 0)),
    ])


def upgrade_view():
    # Five vehicle rows fit at once: the tutorial points at rows by their place on screen.
    return panel_frame("UpgradeView", {"_title": ref("Content/Title"), "_loopListView": ref("Content/List")},
                       "UPGRADE TRACTOR", [full_list("Content/List", upgrade_item_row(), 940, 5, 18)], size=(1000, 1370),
                       keyed=False)


AROW = "Content/List/Content/AssistantItem/"


def buff_block(name, key, y):
    """One attribute of a hired assistant: its name, then level and value now and next, or its
    maximum; the buttons on the right."""
    return node(name, rect(amin=(0, 0.5), amax=(1, 0.5), pivot=(0.5, 0.5), size=(0, 130)), [], [
        node("Layout", rect(amin=(0, 0), amax=(1, 1), size=(-290, 0)), [], [
            node("NameText", rect(amin=(0, 1), pivot=(0, 1), size=(350, 56)), ltext(key, 34, key), pos=(0, -6)),
            node("LevelText", rect(amin=(0, 0), pivot=(0, 0), size=(110, 56)), ltext("", 30, colour=LEVEL_COLOUR), pos=(0, 8)),
            node("MaxText", rect(amin=(0, 0), pivot=(0, 0), size=(300, 56)), ltext("UI_Max", 40, "UI_Max", LEVEL_COLOUR),
                 pos=(0, 8), active=False),
            node("From", rect(amin=(0, 0), pivot=(0, 0), size=(90, 56)), text("", 34), [
                node("Arrow", rect(amin=(1, 0.5), pivot=(0, 0.5), size=(40, 56)), text(">", 34)),
                node("To", rect(amin=(1, 0.5), pivot=(0, 0.5), size=(90, 56)), text("", 34), pos=(40, 0)),
            ], pos=(120, 8)),
        ], pos=(-145, 0)),
        price_button("BtnCash", GREEN, (270, 72), (0, -26)),
        price_button("BtnCashGray", WHITE, (270, 72), (0, -26), sprite=GREY_BUTTON, active=False),
        button("BtnAD", BLUE, (270, 54), (0, 38), amin=(1, 0.5), pivot=(1, 0.5),
               children=[caption("Text", "UI_Upgrade_WatchAd", 28)]),
    ], pos=(0, y))


def hire_button(name, color, sprite=None, active=True):
    return button(name, color, (440, 120), (0, 30), sprite=sprite, active=active, children=[
        caption("Caption", "UI_Hire", 42, amin=(0, 0), amax=(0.42, 1)),
        node("coin", rect(amin=(0.42, 0.5), pivot=(0, 0.5), size=(60, 60)), [image(WHITE, "Icon_coin", ray=False)]),
        node("CashText", rect(amin=(0.42, 0), amax=(1, 1), size=(-70, 0)), text("0", 42), pos=(35, 0)),
    ])


def assistant_row():
    def at(name):
        return ref(AROW + name)
    return list_row("AssistantItem", 300, {"_lockObj": at("Lock"), "_unlockObj": at("Unlock")}, [
        node("IconBg", rect(amin=(0, 0.5), pivot=(0, 0.5), size=(256, 270)), [image(WHITE, "GameImg_panelDark", ray=False)], [
            node("Icon", rect(amin=(0.5, 1), pivot=(0.5, 1), size=(210, 210)), [{"type": "RawImage", "fields": {
                "raycastTarget": False}}], pos=(0, -4)),
            node("NameText", rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 52)), text("", 36), pos=(0, 6)),
        ], pos=(16, 0)),
        node("Lock", rect(amin=(0, 0), amax=(1, 1), size=(-300, -20)), [], [
            node("mark", rect(size=(72, 72)), [image(WHITE, "Icon_lock", ray=False)], pos=(0, -76)),
            hire_button("BtnHire", GREEN),
            hire_button("BtnHireHide", WHITE, sprite=GREY_BUTTON, active=False),
            button("BtnAD", BLUE, (440, 120), (0, 30), active=False, children=[caption("Text", "UI_Hire_WatchAd", 38)]),
        ], pos=(140, 0)),
        node("Unlock", rect(amin=(0, 0), amax=(1, 1), size=(-310, -20)), [], [
            buff_block("Buff1", "Assistant_Capacity", 66), buff_block("Buff2", "Assistant_Speed", -66),
        ], pos=(135, 0), active=False),
    ])


def assistant_view():
    return panel_frame("AssistantView", {"_loopList": ref("Content/List")}, "UI_Assistant_Title",
                       [full_list("Content/List", assistant_row(), 940, 4, 18)], size=(1000, 1450))


SCREENS = {"GameView": hud, "LevelUpView": level_up, "NetErrView": net_err, "MapView": map_view,
           "GameOver": game_over, "MainView": main_view, "GameGuide": game_guide, "StepGuide": step_guide,
           "PropView": prop_view, "IndividuationView": individuation_view, "DailyQuestView": daily_quest_view,
           "UnlockAreaView": unlock_area_view}
SCREENS.update({"UpgradeView": upgrade_view, "AssistantView": assistant_view})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    outputs = [(os.path.join(UI, name + ".template.json"), build) for name, build in SCREENS.items()]
    outputs += [(os.path.join(ITEM, name + ".template.json"), build) for name, build in ITEMS.items()]
    for path, build in outputs:
        data = json.dumps(build(), ensure_ascii=False, indent=1) + "\n"
        if args.check:
            with open(path, encoding="utf-8") as f:
                if f.read() != data:
                    stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(data)
    if stale:
        print("stale:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
