#!/usr/bin/env python3
"""Writes the game's text table: the full table assets/Config/LanguageConfig.json (package location
"Config_LanguageConfig") and the small bootstrap copy assets/Resources/Config/LanguageConfig.json
(Resources path "Config/LanguageConfig"), which holds the rows needed before the package is ready.

    tools/l10n/langtable.py           write both files
    tools/l10n/langtable.py --check   compare the committed files with what the tool makes

Each row is a key and its text in the thirteen language columns. Placeholders ({0}, {1}) appear
in every language exactly as in English. The Chinese column is loaded by the game but never read;
it is filled all the same. Only the standard library is used.
"""

import argparse
import json
import os
import sys

# Column order of a row; the code each text below is given under.
COLUMNS = [
    ("Chinese", "zh"), ("English", "en"), ("Hindi", "hi"), ("Indonesian", "id"), ("Portuguese", "pt"),
    ("Spanish", "es"), ("French", "fr"), ("German", "de"), ("Japanese", "ja"), ("Korean", "ko"),
    ("Malay", "ms"), ("Thai", "th"), ("Vietnamese", "vi"),
]

# Rows the bootstrap copy carries: what the loading popup and the toasts need before the package.
BOOTSTRAP = ["UI_Loading", "ToastNetworkRequestFailed", "ToastWatchADFailed"]

ROWS = []


def row(key, **texts):
    ROWS.append((key, texts))


def same(key, other):
    """A row whose texts are those of an earlier row."""
    for k, texts in ROWS:
        if k == other:
            ROWS.append((key, dict(texts)))
            return
    raise KeyError(other)


# --- Toasts and tips ----------------------------------------------------------------------------

row("ToastWatchADFailed",
    en="The video isn't ready yet. Please try again later.",
    zh="视频还没准备好，请稍后再试。",
    hi="वीडियो अभी तैयार नहीं है। कृपया बाद में फिर से कोशिश करें।",
    id="Video belum siap. Silakan coba lagi nanti.",
    pt="O vídeo ainda não está pronto. Tente novamente mais tarde.",
    es="El vídeo aún no está listo. Inténtalo de nuevo más tarde.",
    fr="La vidéo n'est pas encore prête. Réessaie plus tard.",
    de="Das Video ist noch nicht bereit. Bitte versuche es später erneut.",
    ja="動画の準備ができていません。しばらくしてからもう一度お試しください。",
    ko="영상이 아직 준비되지 않았습니다. 잠시 후 다시 시도해 주세요.",
    ms="Video belum sedia. Sila cuba lagi nanti.",
    th="วิดีโอยังไม่พร้อม โปรดลองอีกครั้งในภายหลัง",
    vi="Video chưa sẵn sàng. Vui lòng thử lại sau.")
row("ToastNetworkRequestFailed",
    en="Network request failed. Please check your connection.",
    zh="网络请求失败，请检查网络连接。",
    hi="नेटवर्क अनुरोध विफल रहा। कृपया अपना कनेक्शन जाँचें।",
    id="Permintaan jaringan gagal. Periksa koneksimu.",
    pt="Falha na solicitação de rede. Verifique sua conexão.",
    es="Error en la solicitud de red. Comprueba tu conexión.",
    fr="La requête réseau a échoué. Vérifie ta connexion.",
    de="Netzwerkanfrage fehlgeschlagen. Bitte prüfe deine Verbindung.",
    ja="通信に失敗しました。ネットワーク接続を確認してください。",
    ko="네트워크 요청에 실패했습니다. 연결 상태를 확인해 주세요.",
    ms="Permintaan rangkaian gagal. Sila semak sambungan anda.",
    th="การเชื่อมต่อเครือข่ายล้มเหลว โปรดตรวจสอบการเชื่อมต่อของคุณ",
    vi="Yêu cầu mạng thất bại. Vui lòng kiểm tra kết nối.")
row("Wrong Selling Point",
    en="Wrong selling point!", zh="出售点不对！", hi="गलत बिक्री स्थान!", id="Tempat jual salah!",
    pt="Ponto de venda errado!", es="¡Punto de venta equivocado!", fr="Mauvais point de vente !",
    de="Falsche Verkaufsstelle!", ja="売り場が違います！", ko="판매 장소가 다릅니다!", ms="Tempat jualan salah!",
    th="จุดขายไม่ถูกต้อง!", vi="Sai điểm bán!")
row("NOT ENOUGH MONEY",
    en="Not enough money!", zh="金钱不足！", hi="पर्याप्त पैसे नहीं हैं!", id="Uang tidak cukup!",
    pt="Dinheiro insuficiente!", es="¡No tienes suficiente dinero!", fr="Pas assez d'argent !",
    de="Nicht genug Geld!", ja="お金が足りません！", ko="돈이 부족합니다!", ms="Wang tidak mencukupi!",
    th="เงินไม่พอ!", vi="Không đủ tiền!")
row("MAX CAPACITY",
    en="Max capacity!", zh="已达负重上限！", hi="अधिकतम क्षमता!", id="Kapasitas penuh!",
    pt="Capacidade máxima!", es="¡Capacidad máxima!", fr="Capacité maximale !", de="Maximale Kapazität!",
    ja="これ以上持てません！", ko="최대 용량입니다!", ms="Kapasiti penuh!", th="บรรทุกเต็มแล้ว!",
    vi="Đã đầy sức chứa!")

# --- Texts the screens fill in --------------------------------------------------------------------

row("level",  # the HUD's caption of the level being played
    en="Level {0}", zh="第{0}关", hi="लेवल {0}", id="Level {0}", pt="Nível {0}", es="Nivel {0}",
    fr="Niveau {0}", de="Level {0}", ja="ステージ{0}", ko="레벨 {0}", ms="Tahap {0}", th="ด่าน {0}",
    vi="Màn {0}")
row("Lvl",  # the level of an attribute in the upgrade rows
    en="Lv.{0}", zh="Lv.{0}", hi="लेवल {0}", id="Lv.{0}", pt="Nv. {0}", es="Nv. {0}", fr="Niv. {0}",
    de="Stufe {0}", ja="Lv.{0}", ko="Lv.{0}", ms="Tahap {0}", th="Lv.{0}", vi="Cấp {0}")
row("From",  # the value now and at the next level
    en="{0} > {1}", zh="{0} > {1}", hi="{0} > {1}", id="{0} > {1}", pt="{0} > {1}", es="{0} > {1}",
    fr="{0} > {1}", de="{0} > {1}", ja="{0} > {1}", ko="{0} > {1}", ms="{0} > {1}", th="{0} > {1}",
    vi="{0} > {1}")
row("UPGRADE TRACTOR",
    en="Upgrade Tractor", zh="升级拖拉机", hi="ट्रैक्टर अपग्रेड करें", id="Tingkatkan Traktor",
    pt="Melhorar Trator", es="Mejorar tractor", fr="Améliorer le tracteur", de="Traktor verbessern",
    ja="トラクター強化", ko="트랙터 업그레이드", ms="Naik Taraf Traktor", th="อัปเกรดรถแทรกเตอร์",
    vi="Nâng cấp máy kéo")
row("UPGRADE PLAYER",
    en="Upgrade Worker", zh="升级工人", hi="मज़दूर अपग्रेड करें", id="Tingkatkan Pekerja",
    pt="Melhorar Trabalhador", es="Mejorar trabajador", fr="Améliorer l'ouvrier", de="Arbeiter verbessern",
    ja="作業員強化", ko="일꾼 업그레이드", ms="Naik Taraf Pekerja", th="อัปเกรดคนงาน",
    vi="Nâng cấp công nhân")
row("UPGRADE CONVERTER",
    en="Upgrade Converter", zh="升级转化器", hi="कनवर्टर अपग्रेड करें", id="Tingkatkan Konverter",
    pt="Melhorar Conversor", es="Mejorar convertidor", fr="Améliorer le convertisseur",
    de="Konverter verbessern", ja="変換機強化", ko="변환기 업그레이드", ms="Naik Taraf Penukar",
    th="อัปเกรดเครื่องแปรรูป", vi="Nâng cấp máy chuyển đổi")
row("Vehicle_Speed",
    en="Tractor Speed", zh="拖拉机速度", hi="ट्रैक्टर की गति", id="Kecepatan Traktor",
    pt="Velocidade do Trator", es="Velocidad del tractor", fr="Vitesse du tracteur", de="Traktortempo",
    ja="トラクターの速度", ko="트랙터 속도", ms="Kelajuan Traktor", th="ความเร็วรถแทรกเตอร์",
    vi="Tốc độ máy kéo")
row("Vehicle_Damage",
    en="Drill Power", zh="钻头威力", hi="ड्रिल की ताकत", id="Kekuatan Bor", pt="Força da Broca",
    es="Potencia del taladro", fr="Puissance de la foreuse", de="Bohrkraft", ja="ドリルの威力",
    ko="드릴 파워", ms="Kuasa Gerudi", th="พลังสว่าน", vi="Sức mạnh mũi khoan")
row("Vehicle_Radius",
    en="Vacuum Range", zh="吸取范围", hi="वैक्यूम की पहुँच", id="Jangkauan Penyedot",
    pt="Alcance do Aspirador", es="Alcance de la aspiradora", fr="Portée de l'aspirateur",
    de="Saugreichweite", ja="吸引範囲", ko="흡입 범위", ms="Jarak Penyedut", th="ระยะดูด",
    vi="Phạm vi hút")
row("Vehicle_Depth",
    en="Dig Depth", zh="挖掘深度", hi="खुदाई की गहराई", id="Kedalaman Galian",
    pt="Profundidade de Escavação", es="Profundidad de excavación", fr="Profondeur de forage",
    de="Grabtiefe", ja="採掘の深さ", ko="채굴 깊이", ms="Kedalaman Galian", th="ความลึกการขุด",
    vi="Độ sâu đào")
row("Vehicle_Crystal",
    en="Crystal Drill Power", zh="水晶钻头威力", hi="क्रिस्टल ड्रिल की ताकत", id="Kekuatan Bor Kristal",
    pt="Força da Broca de Cristal", es="Potencia del taladro de cristal",
    fr="Puissance de la foreuse à cristal", de="Kristallbohrkraft", ja="クリスタルドリルの威力",
    ko="크리스탈 드릴 파워", ms="Kuasa Gerudi Kristal", th="พลังสว่านคริสตัล",
    vi="Sức mạnh mũi khoan pha lê")
row("Player_Speed",
    en="Worker Speed", zh="工人速度", hi="मज़दूर की गति", id="Kecepatan Pekerja",
    pt="Velocidade do Trabalhador", es="Velocidad del trabajador", fr="Vitesse de l'ouvrier",
    de="Arbeitertempo", ja="作業員の速度", ko="일꾼 속도", ms="Kelajuan Pekerja", th="ความเร็วคนงาน",
    vi="Tốc độ công nhân")
row("Player_Capacity",
    en="Carry Capacity", zh="负重上限", hi="उठाने की क्षमता", id="Kapasitas Angkut",
    pt="Capacidade de Carga", es="Capacidad de carga", fr="Capacité de transport", de="Tragkraft",
    ja="運搬量", ko="운반량", ms="Kapasiti Angkut", th="ความจุการแบก", vi="Sức mang")
row("Converter_Speed",
    en="Converter Speed", zh="转化速度", hi="कनवर्टर की गति", id="Kecepatan Konverter",
    pt="Velocidade do Conversor", es="Velocidad del convertidor", fr="Vitesse du convertisseur",
    de="Konvertertempo", ja="変換速度", ko="변환 속도", ms="Kelajuan Penukar", th="ความเร็วการแปรรูป",
    vi="Tốc độ chuyển đổi")
row("Converter_Capacity",
    en="Converter Capacity", zh="转化容量", hi="कनवर्टर की क्षमता", id="Kapasitas Konverter",
    pt="Capacidade do Conversor", es="Capacidad del convertidor", fr="Capacité du convertisseur",
    de="Konverterkapazität", ja="変換容量", ko="변환 용량", ms="Kapasiti Penukar",
    th="ความจุเครื่องแปรรูป", vi="Sức chứa máy chuyển đổi")

# The assistants' names ("Assistant_Name0" + the assistant id).
for number, names in enumerate([
        dict(latin="Sam", zh="山姆", hi="सैम", ja="サム", ko="샘", th="แซม"),
        dict(latin="Mia", zh="米娅", hi="मिया", ja="ミア", ko="미아", th="มีอา"),
        dict(latin="Leo", zh="里奥", hi="लियो", ja="レオ", ko="레오", th="ลีโอ"),
        dict(latin="Zoe", zh="佐伊", hi="ज़ोई", ja="ゾーイ", ko="조이", th="โซอี้")], start=1):
    latin = names["latin"]
    row("Assistant_Name0%d" % number, en=latin, id=latin, pt=latin, es=latin, fr=latin, de=latin, ms=latin,
        vi=latin, zh=names["zh"], hi=names["hi"], ja=names["ja"], ko=names["ko"], th=names["th"])
same("Assistant_Capacity", "Player_Capacity")
row("Assistant_Speed",
    en="Move Speed", zh="移动速度", hi="चलने की गति", id="Kecepatan Gerak", pt="Velocidade de Movimento",
    es="Velocidad de movimiento", fr="Vitesse de déplacement", de="Bewegungstempo", ja="移動速度",
    ko="이동 속도", ms="Kelajuan Bergerak", th="ความเร็วการเคลื่อนที่", vi="Tốc độ di chuyển")
row("FREE",
    en="FREE", zh="免费", hi="मुफ़्त", id="GRATIS", pt="GRÁTIS", es="GRATIS", fr="GRATUIT", de="GRATIS",
    ja="無料", ko="무료", ms="PERCUMA", th="ฟรี", vi="MIỄN PHÍ")
row("ItemText_Time",  # {0}: the booster's duration, such as 1m30s
    en="Duration: {0}", zh="持续时间：{0}", hi="अवधि: {0}", id="Durasi: {0}", pt="Duração: {0}",
    es="Duración: {0}", fr="Durée : {0}", de="Dauer: {0}", ja="効果時間：{0}", ko="지속 시간: {0}",
    ms="Tempoh: {0}", th="ระยะเวลา: {0}", vi="Thời gian: {0}")
same("Stars_PlayerSpeed", "Player_Speed")
same("Stars_PlayerCapacity", "Player_Capacity")
same("Stars_VehicleSpeed", "Vehicle_Speed")
same("Stars_VehicleDamage", "Vehicle_Damage")
same("Stars_VehicleRadius", "Vehicle_Radius")
same("Stars_VehicleCrystalDamage", "Vehicle_Crystal")
row("DailyQuest_Time",  # followed by a space and the time left, such as 05:12:33
    en="Resets in", zh="刷新倒计时", hi="रीसेट होने में", id="Reset dalam", pt="Reinicia em",
    es="Se reinicia en", fr="Réinitialisation dans", de="Neustart in", ja="リセットまで", ko="초기화까지",
    ms="Set semula dalam", th="รีเซ็ตใน", vi="Làm mới sau")
row("AreaUI_Text1",
    en="New Area", zh="新区域", hi="नया क्षेत्र", id="Area Baru", pt="Nova Área", es="Nueva zona",
    fr="Nouvelle zone", de="Neues Gebiet", ja="新エリア", ko="새 구역", ms="Kawasan Baharu",
    th="พื้นที่ใหม่", vi="Khu vực mới")
row("AreaUI_Text2",  # {0}: the number of the area to unlock
    en="Unlock mining area {0}", zh="解锁矿区{0}", hi="खनन क्षेत्र {0} अनलॉक करें",
    id="Buka area tambang {0}", pt="Desbloqueie a área de mineração {0}", es="Desbloquea la zona minera {0}",
    fr="Débloque la zone minière {0}", de="Schalte Abbaugebiet {0} frei", ja="採掘エリア{0}を解放",
    ko="채굴 구역 {0} 잠금 해제", ms="Buka kawasan lombong {0}", th="ปลดล็อกพื้นที่เหมือง {0}",
    vi="Mở khóa khu khai thác {0}")

# --- Fixed texts of the screens (UILocalize keys on their templates) -------------------------------

row("UI_Loading",
    en="Loading...", zh="加载中...", hi="लोड हो रहा है...", id="Memuat...", pt="Carregando...",
    es="Cargando...", fr="Chargement...", de="Wird geladen...", ja="読み込み中...", ko="로딩 중...",
    ms="Memuatkan...", th="กำลังโหลด...", vi="Đang tải...")
row("UI_Pause_Title",
    en="Paused", zh="暂停", hi="रुका हुआ", id="Jeda", pt="Pausado", es="Pausa", fr="Pause", de="Pause",
    ja="一時停止", ko="일시 정지", ms="Dijeda", th="หยุดชั่วคราว", vi="Tạm dừng")
row("UI_Pause_Content",
    en="Do you want to restart the level?", zh="要重新开始本关吗？",
    hi="क्या आप लेवल फिर से शुरू करना चाहते हैं?", id="Mulai ulang level ini?",
    pt="Deseja reiniciar o nível?", es="¿Quieres reiniciar el nivel?", fr="Veux-tu recommencer le niveau ?",
    de="Möchtest du das Level neu starten?", ja="ステージをやり直しますか？", ko="레벨을 다시 시작할까요?",
    ms="Mahu mulakan semula tahap ini?", th="ต้องการเริ่มด่านนี้ใหม่หรือไม่?",
    vi="Bạn có muốn chơi lại màn này không?")
row("UI_Yes",
    en="Yes", zh="是", hi="हाँ", id="Ya", pt="Sim", es="Sí", fr="Oui", de="Ja", ja="はい", ko="예", ms="Ya",
    th="ใช่", vi="Có")
row("UI_No",
    en="No", zh="否", hi="नहीं", id="Tidak", pt="Não", es="No", fr="Non", de="Nein", ja="いいえ",
    ko="아니요", ms="Tidak", th="ไม่", vi="Không")
row("UI_LevelUp_Title",
    en="Level Up!", zh="升级啦！", hi="लेवल अप!", id="Naik Level!", pt="Subiu de nível!",
    es="¡Subes de nivel!", fr="Niveau supérieur !", de="Levelaufstieg!", ja="レベルアップ！", ko="레벨 업!",
    ms="Naik Tahap!", th="เลเวลอัป!", vi="Lên cấp!")
row("UI_LevelUp_Reward",
    en="Reward", zh="奖励", hi="इनाम", id="Hadiah", pt="Recompensa", es="Recompensa", fr="Récompense",
    de="Belohnung", ja="報酬", ko="보상", ms="Ganjaran", th="รางวัล", vi="Phần thưởng")
row("UI_Continue",
    en="Continue", zh="继续", hi="जारी रखें", id="Lanjut", pt="Continuar", es="Continuar", fr="Continuer",
    de="Weiter", ja="続ける", ko="계속", ms="Teruskan", th="ดำเนินการต่อ", vi="Tiếp tục")
row("UI_NetErr_Title",
    en="No Connection", zh="网络未连接", hi="कोई कनेक्शन नहीं", id="Tidak Ada Koneksi", pt="Sem Conexão",
    es="Sin conexión", fr="Pas de connexion", de="Keine Verbindung", ja="接続できません", ko="연결 없음",
    ms="Tiada Sambungan", th="ไม่มีการเชื่อมต่อ", vi="Không có kết nối")
row("UI_NetErr_Content",
    en="Please check your network connection and try again.", zh="请检查网络连接后重试。",
    hi="कृपया अपना नेटवर्क कनेक्शन जाँचें और फिर से कोशिश करें।",
    id="Periksa koneksi jaringanmu, lalu coba lagi.", pt="Verifique sua conexão de rede e tente novamente.",
    es="Comprueba tu conexión de red e inténtalo de nuevo.", fr="Vérifie ta connexion réseau et réessaie.",
    de="Bitte prüfe deine Netzwerkverbindung und versuche es erneut.",
    ja="ネットワーク接続を確認して、もう一度お試しください。", ko="네트워크 연결을 확인한 후 다시 시도해 주세요.",
    ms="Sila semak sambungan rangkaian anda dan cuba lagi.", th="โปรดตรวจสอบการเชื่อมต่อเครือข่ายแล้วลองอีกครั้ง",
    vi="Vui lòng kiểm tra kết nối mạng và thử lại.")
row("UI_Retry",
    en="Retry", zh="重试", hi="फिर से कोशिश करें", id="Coba Lagi", pt="Tentar de novo", es="Reintentar",
    fr="Réessayer", de="Erneut versuchen", ja="再試行", ko="다시 시도", ms="Cuba Lagi", th="ลองอีกครั้ง",
    vi="Thử lại")
row("UI_Map_Title",
    en="Map", zh="地图", hi="नक्शा", id="Peta", pt="Mapa", es="Mapa", fr="Carte", de="Karte", ja="マップ",
    ko="지도", ms="Peta", th="แผนที่", vi="Bản đồ")
row("UI_GameOver_Win",
    en="Level Complete!", zh="过关啦！", hi="लेवल पूरा!", id="Level Selesai!", pt="Nível concluído!",
    es="¡Nivel completado!", fr="Niveau terminé !", de="Level geschafft!", ja="ステージクリア！",
    ko="레벨 완료!", ms="Tahap Selesai!", th="ผ่านด่านแล้ว!", vi="Hoàn thành màn chơi!")
row("UI_GameOver_Lose",
    en="Level Failed", zh="闯关失败", hi="लेवल असफल", id="Level Gagal", pt="Nível não concluído",
    es="Nivel fallido", fr="Niveau échoué", de="Level verloren", ja="ステージ失敗", ko="레벨 실패",
    ms="Tahap Gagal", th="ผ่านด่านไม่สำเร็จ", vi="Thất bại")
row("UI_Next",
    en="Next", zh="下一关", hi="अगला", id="Berikutnya", pt="Próximo", es="Siguiente", fr="Suivant",
    de="Weiter", ja="次へ", ko="다음", ms="Seterusnya", th="ถัดไป", vi="Tiếp theo")
row("UI_TryAgain",
    en="Try Again", zh="再试一次", hi="फिर से खेलें", id="Coba Lagi", pt="Tentar de novo",
    es="Volver a intentar", fr="Réessayer", de="Nochmal", ja="もう一度", ko="다시 하기", ms="Cuba Lagi",
    th="ลองอีกครั้ง", vi="Thử lại")
# The HUD's buttons.
row("UI_Pause",
    en="Pause", zh="暂停", hi="रोकें", id="Jeda", pt="Pausa", es="Pausa", fr="Pause", de="Pause", ja="一時停止",
    ko="일시정지", ms="Jeda", th="หยุด", vi="Tạm dừng")
row("UI_Drill",
    en="Drill", zh="钻头", hi="ड्रिल", id="Bor", pt="Broca", es="Taladro", fr="Foreuse", de="Bohrer", ja="ドリル",
    ko="드릴", ms="Gerudi", th="สว่าน", vi="Mũi khoan")
row("UI_Collect",
    en="Collect", zh="收集", hi="इकट्ठा", id="Kumpul", pt="Coletar", es="Recoger", fr="Ramasser", de="Sammeln",
    ja="回収", ko="수집", ms="Kutip", th="เก็บ", vi="Thu gom")
row("UI_Crystal",
    en="Crystal", zh="水晶", hi="क्रिस्टल", id="Kristal", pt="Cristal", es="Cristal", fr="Cristal", de="Kristall",
    ja="クリスタル", ko="크리스탈", ms="Kristal", th="คริสตัล", vi="Pha lê")
row("UI_Exit",
    en="Exit", zh="下车", hi="उतरें", id="Turun", pt="Sair", es="Bajar", fr="Descendre", de="Aussteigen", ja="降りる",
    ko="내리기", ms="Turun", th="ลงรถ", vi="Xuống xe")
row("UI_Quests",
    en="Quests", zh="任务", hi="मिशन", id="Misi", pt="Missões", es="Misiones", fr="Quêtes", de="Aufgaben", ja="クエスト",
    ko="퀘스트", ms="Misi", th="ภารกิจ", vi="Nhiệm vụ")
row("UI_Profile",
    en="Profile", zh="个人", hi="प्रोफ़ाइल", id="Profil", pt="Perfil", es="Perfil", fr="Profil", de="Profil",
    ja="プロフィール", ko="프로필", ms="Profil", th="โปรไฟล์", vi="Hồ sơ")
row("UI_Max",
    en="MAX", zh="已满级", hi="अधिकतम", id="MAKS", pt="MÁX", es="MÁX", fr="MAX", de="MAX", ja="最大",
    ko="최대", ms="MAKS", th="สูงสุด", vi="TỐI ĐA")
row("UI_Claim",
    en="Claim", zh="领取", hi="प्राप्त करें", id="Klaim", pt="Resgatar", es="Reclamar", fr="Récupérer",
    de="Abholen", ja="受け取る", ko="받기", ms="Tuntut", th="รับ", vi="Nhận")
row("UI_Claimed",
    en="Claimed", zh="已领取", hi="प्राप्त किया", id="Diklaim", pt="Resgatado", es="Reclamado",
    fr="Récupéré", de="Abgeholt", ja="受け取り済み", ko="받음", ms="Dituntut", th="รับแล้ว", vi="Đã nhận")
row("UI_Hire",
    en="Hire", zh="雇用", hi="काम पर रखें", id="Rekrut", pt="Contratar", es="Contratar", fr="Embaucher",
    de="Einstellen", ja="雇う", ko="고용", ms="Upah", th="จ้าง", vi="Thuê")
row("UI_Assistant_Title",
    en="Assistant Office", zh="助手办公室", hi="सहायक दफ़्तर", id="Kantor Asisten",
    pt="Escritório de Assistentes", es="Oficina de asistentes", fr="Bureau des assistants",
    de="Assistentenbüro", ja="アシスタント事務所", ko="조수 사무소", ms="Pejabat Pembantu",
    th="สำนักงานผู้ช่วย", vi="Văn phòng trợ lý")
row("UI_Prop_Get",
    en="Get It", zh="领取", hi="पाएँ", id="Ambil", pt="Pegar", es="Obtener", fr="Obtenir", de="Holen",
    ja="ゲット", ko="받기", ms="Dapatkan", th="รับเลย", vi="Nhận ngay")
row("UI_NoThanks",
    en="No, thanks", zh="不用了", hi="नहीं, धन्यवाद", id="Tidak, terima kasih", pt="Não, obrigado",
    es="No, gracias", fr="Non merci", de="Nein, danke", ja="いりません", ko="괜찮아요",
    ms="Tidak, terima kasih", th="ไม่ล่ะ ขอบคุณ", vi="Không, cảm ơn")
row("UI_Profile_Title",
    en="Profile", zh="个人资料", hi="प्रोफ़ाइल", id="Profil", pt="Perfil", es="Perfil", fr="Profil",
    de="Profil", ja="プロフィール", ko="프로필", ms="Profil", th="โปรไฟล์", vi="Hồ sơ")
row("UI_Profile_TabUpgrade",
    en="Upgrades", zh="强化", hi="अपग्रेड", id="Peningkatan", pt="Melhorias", es="Mejoras",
    fr="Améliorations", de="Verbesserungen", ja="強化", ko="업그레이드", ms="Naik Taraf", th="อัปเกรด",
    vi="Nâng cấp")
row("UI_Profile_TabSkin",
    en="Skins", zh="外观", hi="स्किन", id="Skin", pt="Visuais", es="Aspectos", fr="Apparences", de="Skins",
    ja="スキン", ko="스킨", ms="Skin", th="สกิน", vi="Trang phục")
row("UI_Profile_NameHint",
    en="Enter your name", zh="请输入名字", hi="अपना नाम लिखें", id="Masukkan namamu", pt="Digite seu nome",
    es="Escribe tu nombre", fr="Saisis ton nom", de="Gib deinen Namen ein", ja="名前を入力",
    ko="이름을 입력하세요", ms="Masukkan nama anda", th="ใส่ชื่อของคุณ", vi="Nhập tên của bạn")
row("UI_DailyQuest_Title",
    en="Daily Quests", zh="每日任务", hi="दैनिक मिशन", id="Misi Harian", pt="Missões Diárias",
    es="Misiones diarias", fr="Quêtes quotidiennes", de="Tägliche Aufgaben", ja="デイリークエスト",
    ko="일일 퀘스트", ms="Misi Harian", th="ภารกิจประจำวัน", vi="Nhiệm vụ hằng ngày")

# The upgrade panel and the assistant office: their advertisement buttons.
row("UI_Upgrade_WatchAd",
    en="Watch Ad", zh="看视频", hi="विज्ञापन देखें", id="Tonton Iklan", pt="Ver Anúncio", es="Ver anuncio",
    fr="Voir la pub", de="Werbung ansehen", ja="動画を見る", ko="광고 보기", ms="Tonton Iklan",
    th="ดูโฆษณา", vi="Xem quảng cáo")
row("UI_Hire_WatchAd",
    en="Hire: Watch Ad", zh="看视频雇用", hi="विज्ञापन देखकर रखें", id="Rekrut: Tonton Iklan",
    pt="Contratar: Ver Anúncio", es="Contratar: ver anuncio", fr="Embaucher : voir la pub",
    de="Einstellen: Werbung", ja="動画を見て雇う", ko="광고 보고 고용", ms="Upah: Tonton Iklan",
    th="ดูโฆษณาเพื่อจ้าง", vi="Thuê: xem quảng cáo")

# --- Tutorial: the text of each step's arrow (guide table, LanguageKey) ---------------------------

row("Guide_10001",
    en="Get in the tractor", zh="坐上拖拉机", hi="ट्रैक्टर में बैठें", id="Naiki traktor", pt="Entre no trator",
    es="Sube al tractor", fr="Monte dans le tracteur", de="Steig in den Traktor", ja="トラクターに乗ろう",
    ko="트랙터에 타세요", ms="Naiki traktor", th="ขึ้นรถแทรกเตอร์", vi="Lên máy kéo")
row("Guide_10002",
    en="Drill the rocks", zh="钻碎岩石", hi="चट्टानों को ड्रिल करें", id="Bor bebatuan", pt="Perfure as rochas",
    es="Perfora las rocas", fr="Fore les rochers", de="Bohr die Felsen an", ja="岩を掘ろう", ko="바위를 뚫으세요",
    ms="Gerudi batu-batu", th="เจาะหิน", vi="Khoan đá")
row("Guide_10003",
    en="Switch to the vacuum", zh="切换到吸取头", hi="वैक्यूम पर बदलें", id="Ganti ke penyedot",
    pt="Troque para o aspirador", es="Cambia a la aspiradora", fr="Passe à l'aspirateur",
    de="Wechsle zum Sauger", ja="吸引ヘッドに切り替えよう", ko="흡입기로 바꾸세요", ms="Tukar ke penyedut",
    th="เปลี่ยนเป็นหัวดูด", vi="Chuyển sang đầu hút")
row("Guide_10004",
    en="Vacuum up the ore", zh="吸取矿石", hi="अयस्क को खींच लें", id="Sedot bijih", pt="Aspire o minério",
    es="Aspira el mineral", fr="Aspire le minerai", de="Saug das Erz auf", ja="鉱石を吸い込もう",
    ko="광석을 빨아들이세요", ms="Sedut bijih", th="ดูดแร่", vi="Hút quặng")
row("Guide_10005",
    en="Get out of the tractor", zh="下拖拉机", hi="ट्रैक्टर से उतरें", id="Turun dari traktor",
    pt="Saia do trator", es="Bájate del tractor", fr="Descends du tracteur", de="Steig aus dem Traktor",
    ja="トラクターを降りよう", ko="트랙터에서 내리세요", ms="Turun dari traktor", th="ลงจากรถแทรกเตอร์",
    vi="Xuống máy kéo")
row("Guide_10006",
    en="Pick up the ore", zh="拿起矿石", hi="अयस्क उठाएँ", id="Ambil bijih", pt="Pegue o minério",
    es="Recoge el mineral", fr="Ramasse le minerai", de="Heb das Erz auf", ja="鉱石を拾おう",
    ko="광석을 주우세요", ms="Kutip bijih", th="เก็บแร่", vi="Nhặt quặng")
row("Guide_10007",
    en="Sell the ore here", zh="在这里卖矿石", hi="अयस्क यहाँ बेचें", id="Jual bijih di sini",
    pt="Venda o minério aqui", es="Vende el mineral aquí", fr="Vends le minerai ici", de="Verkauf das Erz hier",
    ja="ここで鉱石を売ろう", ko="여기서 광석을 파세요", ms="Jual bijih di sini", th="ขายแร่ที่นี่",
    vi="Bán quặng ở đây")
row("Guide_10008",
    en="Build the Tractor Upgrade Station", zh="建造拖拉机升级站", hi="ट्रैक्टर अपग्रेड स्टेशन बनाएँ",
    id="Bangun Stasiun Upgrade Traktor", pt="Construa a Estação de Melhoria do Trator",
    es="Construye la estación de mejora del tractor", fr="Construis la station d'amélioration du tracteur",
    de="Bau die Traktor-Upgrade-Station", ja="トラクター強化ステーションを建てよう",
    ko="트랙터 업그레이드 정비소를 지으세요", ms="Bina Stesen Naik Taraf Traktor",
    th="สร้างสถานีอัปเกรดรถแทรกเตอร์", vi="Xây trạm nâng cấp máy kéo")
row("Guide_10009",
    en="Upgrade tractor speed for free", zh="免费升级拖拉机速度", hi="ट्रैक्टर की गति मुफ़्त में बढ़ाएँ",
    id="Tingkatkan kecepatan traktor gratis", pt="Melhore a velocidade do trator de graça",
    es="Mejora gratis la velocidad del tractor", fr="Améliore gratuitement la vitesse du tracteur",
    de="Verbessere gratis das Traktortempo", ja="無料でトラクターの速度を強化しよう",
    ko="무료로 트랙터 속도를 업그레이드하세요", ms="Naik taraf kelajuan traktor secara percuma",
    th="อัปเกรดความเร็วรถแทรกเตอร์ฟรี", vi="Nâng cấp tốc độ máy kéo miễn phí")
row("Guide_10010",
    en="Upgrade drill power for free", zh="免费升级钻头威力", hi="ड्रिल की ताकत मुफ़्त में बढ़ाएँ",
    id="Tingkatkan kekuatan bor gratis", pt="Melhore a força da broca de graça",
    es="Mejora gratis la potencia del taladro", fr="Améliore gratuitement la puissance de la foreuse",
    de="Verbessere gratis die Bohrkraft", ja="無料でドリルの威力を強化しよう",
    ko="무료로 드릴 파워를 업그레이드하세요", ms="Naik taraf kuasa gerudi secara percuma",
    th="อัปเกรดพลังสว่านฟรี", vi="Nâng cấp sức mạnh mũi khoan miễn phí")
row("Guide_10011",
    en="Upgrade vacuum range for free", zh="免费升级吸取范围", hi="वैक्यूम की पहुँच मुफ़्त में बढ़ाएँ",
    id="Tingkatkan jangkauan penyedot gratis", pt="Melhore o alcance do aspirador de graça",
    es="Mejora gratis el alcance de la aspiradora", fr="Améliore gratuitement la portée de l'aspirateur",
    de="Verbessere gratis die Saugreichweite", ja="無料で吸引範囲を強化しよう",
    ko="무료로 흡입 범위를 업그레이드하세요", ms="Naik taraf jarak penyedut secara percuma",
    th="อัปเกรดระยะดูดฟรี", vi="Nâng cấp phạm vi hút miễn phí")
row("Guide_10012",
    en="Upgrade dig depth for free", zh="免费升级挖掘深度", hi="खुदाई की गहराई मुफ़्त में बढ़ाएँ",
    id="Tingkatkan kedalaman galian gratis", pt="Melhore a profundidade de escavação de graça",
    es="Mejora gratis la profundidad de excavación", fr="Améliore gratuitement la profondeur de forage",
    de="Verbessere gratis die Grabtiefe", ja="無料で採掘の深さを強化しよう",
    ko="무료로 채굴 깊이를 업그레이드하세요", ms="Naik taraf kedalaman galian secara percuma",
    th="อัปเกรดความลึกการขุดฟรี", vi="Nâng cấp độ sâu đào miễn phí")
row("Guide_10013",
    en="Get back in the tractor", zh="回到拖拉机上", hi="फिर से ट्रैक्टर में बैठें", id="Naiki traktor lagi",
    pt="Volte para o trator", es="Vuelve a subir al tractor", fr="Remonte dans le tracteur",
    de="Steig wieder in den Traktor", ja="もう一度トラクターに乗ろう", ko="다시 트랙터에 타세요",
    ms="Naiki traktor semula", th="ขึ้นรถแทรกเตอร์อีกครั้ง", vi="Lên lại máy kéo")
row("Guide_10014",
    en="Drill more rocks", zh="钻碎更多岩石", hi="और चट्टानें ड्रिल करें", id="Bor lebih banyak batu",
    pt="Perfure mais rochas", es="Perfora más rocas", fr="Fore d'autres rochers", de="Bohr weitere Felsen an",
    ja="もっと岩を掘ろう", ko="바위를 더 뚫으세요", ms="Gerudi lebih banyak batu", th="เจาะหินเพิ่มอีก",
    vi="Khoan thêm đá")
same("Guide_10015", "Guide_10005")
row("Guide_10016",
    en="Build the Assistant Office", zh="建造助手办公室", hi="सहायक दफ़्तर बनाएँ", id="Bangun Kantor Asisten",
    pt="Construa o Escritório de Assistentes", es="Construye la oficina de asistentes",
    fr="Construis le bureau des assistants", de="Bau das Assistentenbüro", ja="アシスタント事務所を建てよう",
    ko="조수 사무소를 지으세요", ms="Bina Pejabat Pembantu", th="สร้างสำนักงานผู้ช่วย",
    vi="Xây văn phòng trợ lý")
row("Guide_10017",
    en="Hire your first assistant", zh="雇用你的第一位助手", hi="अपना पहला सहायक रखें",
    id="Rekrut asisten pertamamu", pt="Contrate seu primeiro assistente", es="Contrata a tu primer asistente",
    fr="Embauche ton premier assistant", de="Stell deinen ersten Assistenten ein",
    ja="最初のアシスタントを雇おう", ko="첫 번째 조수를 고용하세요", ms="Upah pembantu pertama anda",
    th="จ้างผู้ช่วยคนแรกของคุณ", vi="Thuê trợ lý đầu tiên")
row("Guide_10018",
    en="Build the Worker Upgrade Station", zh="建造工人升级站", hi="मज़दूर अपग्रेड स्टेशन बनाएँ",
    id="Bangun Stasiun Upgrade Pekerja", pt="Construa a Estação de Melhoria do Trabalhador",
    es="Construye la estación de mejora del trabajador", fr="Construis la station d'amélioration de l'ouvrier",
    de="Bau die Arbeiter-Upgrade-Station", ja="作業員強化ステーションを建てよう",
    ko="일꾼 업그레이드 정비소를 지으세요", ms="Bina Stesen Naik Taraf Pekerja",
    th="สร้างสถานีอัปเกรดคนงาน", vi="Xây trạm nâng cấp công nhân")
row("Guide_10019",
    en="Open your profile", zh="打开个人资料", hi="अपनी प्रोफ़ाइल खोलें", id="Buka profilmu", pt="Abra seu perfil",
    es="Abre tu perfil", fr="Ouvre ton profil", de="Öffne dein Profil", ja="プロフィールを開こう",
    ko="프로필을 여세요", ms="Buka profil anda", th="เปิดโปรไฟล์ของคุณ", vi="Mở hồ sơ của bạn")
row("Guide_10020",
    en="Spend a star on an upgrade", zh="用星星进行强化", hi="अपग्रेड पर एक स्टार खर्च करें",
    id="Gunakan bintang untuk peningkatan", pt="Use uma estrela em uma melhoria",
    es="Gasta una estrella en una mejora", fr="Dépense une étoile pour une amélioration",
    de="Gib einen Stern für eine Verbesserung aus", ja="スターを使って強化しよう",
    ko="별을 사용해 업그레이드하세요", ms="Guna bintang untuk naik taraf", th="ใช้ดาวเพื่ออัปเกรด",
    vi="Dùng sao để nâng cấp")
row("Guide_10021",
    en="Build the Converter", zh="建造转化器", hi="कनवर्टर बनाएँ", id="Bangun Konverter", pt="Construa o Conversor",
    es="Construye el convertidor", fr="Construis le convertisseur", de="Bau den Konverter", ja="変換機を建てよう",
    ko="변환기를 지으세요", ms="Bina Penukar", th="สร้างเครื่องแปรรูป", vi="Xây máy chuyển đổi")
row("Guide_10022",
    en="Build the Processed Ore Market", zh="建造精矿市场", hi="प्रोसेस्ड अयस्क बाज़ार बनाएँ",
    id="Bangun Pasar Bijih Olahan", pt="Construa o Mercado de Minério Processado",
    es="Construye el mercado de mineral procesado", fr="Construis le marché du minerai traité",
    de="Bau den Markt für verarbeitetes Erz", ja="加工鉱石の売り場を建てよう", ko="가공 광석 시장을 지으세요",
    ms="Bina Pasar Bijih Diproses", th="สร้างตลาดแร่แปรรูป", vi="Xây chợ quặng tinh luyện")
row("Guide_10023",
    en="Pick up ore for the converter", zh="为转化器拿取矿石", hi="कनवर्टर के लिए अयस्क उठाएँ",
    id="Ambil bijih untuk konverter", pt="Pegue minério para o conversor", es="Recoge mineral para el convertidor",
    fr="Ramasse du minerai pour le convertisseur", de="Heb Erz für den Konverter auf",
    ja="変換機用の鉱石を拾おう", ko="변환기에 넣을 광석을 주우세요", ms="Kutip bijih untuk penukar",
    th="เก็บแร่ไปให้เครื่องแปรรูป", vi="Nhặt quặng cho máy chuyển đổi")
row("Guide_10024",
    en="Put the ore into the converter", zh="把矿石放进转化器", hi="अयस्क को कनवर्टर में डालें",
    id="Masukkan bijih ke konverter", pt="Coloque o minério no conversor", es="Mete el mineral en el convertidor",
    fr="Mets le minerai dans le convertisseur", de="Leg das Erz in den Konverter", ja="鉱石を変換機に入れよう",
    ko="광석을 변환기에 넣으세요", ms="Masukkan bijih ke dalam penukar", th="ใส่แร่ลงในเครื่องแปรรูป",
    vi="Cho quặng vào máy chuyển đổi")
row("Guide_10025",
    en="Take the processed ore", zh="取出精矿", hi="प्रोसेस्ड अयस्क उठाएँ", id="Ambil bijih olahan",
    pt="Pegue o minério processado", es="Recoge el mineral procesado", fr="Prends le minerai traité",
    de="Nimm das verarbeitete Erz", ja="加工した鉱石を受け取ろう", ko="가공된 광석을 가져가세요",
    ms="Ambil bijih yang diproses", th="รับแร่ที่แปรรูปแล้ว", vi="Lấy quặng tinh luyện")
row("Guide_10026",
    en="Sell the processed ore", zh="出售精矿", hi="प्रोसेस्ड अयस्क बेचें", id="Jual bijih olahan",
    pt="Venda o minério processado", es="Vende el mineral procesado", fr="Vends le minerai traité",
    de="Verkauf das verarbeitete Erz", ja="加工した鉱石を売ろう", ko="가공된 광석을 파세요",
    ms="Jual bijih yang diproses", th="ขายแร่ที่แปรรูปแล้ว", vi="Bán quặng tinh luyện")
row("Guide_10027",
    en="Open the map", zh="打开地图", hi="नक्शा खोलें", id="Buka peta", pt="Abra o mapa", es="Abre el mapa",
    fr="Ouvre la carte", de="Öffne die Karte", ja="マップを開こう", ko="지도를 여세요", ms="Buka peta",
    th="เปิดแผนที่", vi="Mở bản đồ")
row("Guide_10031",
    en="Build the gate to the next mine", zh="建造通往下一座矿场的大门", hi="अगली खदान का द्वार बनाएँ",
    id="Bangun gerbang ke tambang berikutnya", pt="Construa o portão para a próxima mina",
    es="Construye la puerta a la siguiente mina", fr="Construis la porte vers la mine suivante",
    de="Bau das Tor zur nächsten Mine", ja="次の鉱山へのゲートを建てよう", ko="다음 광산으로 가는 문을 지으세요",
    ms="Bina pintu gerbang ke lombong seterusnya", th="สร้างประตูสู่เหมืองถัดไป", vi="Xây cổng đến mỏ tiếp theo")
row("Guide_18001",
    en="Mine copper ore", zh="开采铜矿", hi="तांबे का अयस्क निकालें", id="Tambang bijih tembaga",
    pt="Minere cobre", es="Extrae mineral de cobre", fr="Extrais du minerai de cuivre", de="Bau Kupfererz ab",
    ja="銅鉱石を掘ろう", ko="구리 광석을 채굴하세요", ms="Lombong bijih tembaga", th="ขุดแร่ทองแดง",
    vi="Khai thác quặng đồng")
row("Guide_18002",
    en="Visit the Tractor Upgrade Station", zh="前往拖拉机升级站", hi="ट्रैक्टर अपग्रेड स्टेशन जाएँ",
    id="Kunjungi Stasiun Upgrade Traktor", pt="Vá até a Estação de Melhoria do Trator",
    es="Ve a la estación de mejora del tractor", fr="Va à la station d'amélioration du tracteur",
    de="Fahr zur Traktor-Upgrade-Station", ja="トラクター強化ステーションへ行こう",
    ko="트랙터 업그레이드 정비소로 가세요", ms="Pergi ke Stesen Naik Taraf Traktor",
    th="ไปที่สถานีอัปเกรดรถแทรกเตอร์", vi="Đến trạm nâng cấp máy kéo")
row("Guide_18003",
    en="Upgrade your drill power", zh="升级钻头威力", hi="अपनी ड्रिल की ताकत बढ़ाएँ", id="Tingkatkan kekuatan bormu",
    pt="Melhore a força da sua broca", es="Mejora la potencia de tu taladro",
    fr="Améliore la puissance de ta foreuse", de="Verbessere deine Bohrkraft", ja="ドリルの威力を強化しよう",
    ko="드릴 파워를 업그레이드하세요", ms="Naik taraf kuasa gerudi anda", th="อัปเกรดพลังสว่านของคุณ",
    vi="Nâng cấp sức mạnh mũi khoan")
row("Guide_19001",
    en="Drill into a crystal rock", zh="用钻头碰一碰水晶岩", hi="किसी क्रिस्टल चट्टान को ड्रिल करें",
    id="Bor batu kristal", pt="Perfure uma rocha de cristal", es="Perfora una roca de cristal",
    fr="Fore un rocher de cristal", de="Bohr einen Kristallfelsen an", ja="クリスタルの岩を掘ってみよう",
    ko="크리스탈 바위를 뚫어 보세요", ms="Gerudi batu kristal", th="เจาะหินคริสตัล", vi="Khoan vào đá pha lê")
row("Guide_19002",
    en="Switch to the crystal drill", zh="切换到水晶钻头", hi="क्रिस्टल ड्रिल पर बदलें", id="Ganti ke bor kristal",
    pt="Troque para a broca de cristal", es="Cambia al taladro de cristal", fr="Passe à la foreuse à cristal",
    de="Wechsle zum Kristallbohrer", ja="クリスタルドリルに切り替えよう", ko="크리스탈 드릴로 바꾸세요",
    ms="Tukar ke gerudi kristal", th="เปลี่ยนเป็นสว่านคริสตัล", vi="Chuyển sang mũi khoan pha lê")
row("Guide_19003",
    en="Mine the crystal rocks", zh="开采水晶岩", hi="क्रिस्टल चट्टानें तोड़ें", id="Tambang batu kristal",
    pt="Minere as rochas de cristal", es="Extrae las rocas de cristal", fr="Extrais les rochers de cristal",
    de="Bau die Kristallfelsen ab", ja="クリスタルの岩を掘ろう", ko="크리스탈 바위를 채굴하세요",
    ms="Lombong batu kristal", th="ขุดหินคริสตัล", vi="Khai thác đá pha lê")
same("Guide_19004", "Guide_18002")
row("Guide_19005",
    en="Upgrade your crystal drill", zh="升级水晶钻头", hi="अपनी क्रिस्टल ड्रिल अपग्रेड करें",
    id="Tingkatkan bor kristalmu", pt="Melhore sua broca de cristal", es="Mejora tu taladro de cristal",
    fr="Améliore ta foreuse à cristal", de="Verbessere deinen Kristallbohrer", ja="クリスタルドリルを強化しよう",
    ko="크리스탈 드릴을 업그레이드하세요", ms="Naik taraf gerudi kristal anda", th="อัปเกรดสว่านคริสตัลของคุณ",
    vi="Nâng cấp mũi khoan pha lê")

# --- Main tasks ({0}: the target count) ----------------------------------------------------------

row("Task_Build_Assistant",
    en="Build {0} Assistant Office", zh="建造{0}座助手办公室", hi="{0} सहायक दफ़्तर बनाएँ",
    id="Bangun {0} Kantor Asisten", pt="Construa {0} Escritório de Assistentes",
    es="Construye {0} oficina de asistentes", fr="Construis {0} bureau des assistants",
    de="Baue {0} Assistentenbüro", ja="アシスタント事務所を{0}軒建てる", ko="조수 사무소 {0}곳 건설",
    ms="Bina {0} Pejabat Pembantu", th="สร้างสำนักงานผู้ช่วย {0} แห่ง", vi="Xây {0} văn phòng trợ lý")
row("Task_Build_PlayerUpgrade",
    en="Build {0} Worker Upgrade Station", zh="建造{0}座工人升级站", hi="{0} मज़दूर अपग्रेड स्टेशन बनाएँ",
    id="Bangun {0} Stasiun Upgrade Pekerja", pt="Construa {0} Estação de Melhoria do Trabalhador",
    es="Construye {0} estación de mejora del trabajador", fr="Construis {0} station d'amélioration de l'ouvrier",
    de="Baue {0} Arbeiter-Upgrade-Station", ja="作業員強化ステーションを{0}軒建てる",
    ko="일꾼 업그레이드 정비소 {0}곳 건설", ms="Bina {0} Stesen Naik Taraf Pekerja",
    th="สร้างสถานีอัปเกรดคนงาน {0} แห่ง", vi="Xây {0} trạm nâng cấp công nhân")
row("Task_Build_Converter",
    en="Build {0} Converter", zh="建造{0}台转化器", hi="{0} कनवर्टर बनाएँ", id="Bangun {0} Konverter",
    pt="Construa {0} Conversor", es="Construye {0} convertidor", fr="Construis {0} convertisseur",
    de="Baue {0} Konverter", ja="変換機を{0}台建てる", ko="변환기 {0}대 건설", ms="Bina {0} Penukar",
    th="สร้างเครื่องแปรรูป {0} เครื่อง", vi="Xây {0} máy chuyển đổi")
row("Task_Convert",
    en="Convert {0} ore", zh="转化{0}个矿石", hi="{0} अयस्क बदलें", id="Olah {0} bijih",
    pt="Converta {0} minérios", es="Convierte {0} minerales", fr="Convertis {0} minerais",
    de="Wandle {0} Erze um", ja="鉱石を{0}個変換する", ko="광석 {0}개 변환", ms="Proses {0} bijih",
    th="แปรรูปแร่ {0} ก้อน", vi="Chuyển đổi {0} quặng")
row("Task_MineIron",
    en="Break {0} iron rocks", zh="开采{0}块铁矿石", hi="{0} लोहे की चट्टानें तोड़ें", id="Hancurkan {0} batu besi",
    pt="Quebre {0} rochas de ferro", es="Rompe {0} rocas de hierro", fr="Casse {0} rochers de fer",
    de="Zerbrich {0} Eisenfelsen", ja="鉄の岩を{0}個壊す", ko="철 바위 {0}개 부수기",
    ms="Pecahkan {0} batu besi", th="ทุบหินเหล็ก {0} ก้อน", vi="Phá {0} đá sắt")
row("Task_UpgradePlayerSpeed",
    en="Upgrade worker speed ×{0}", zh="升级工人速度{0}次", hi="मज़दूर की गति {0} बार अपग्रेड करें",
    id="Tingkatkan kecepatan pekerja {0} kali", pt="Melhore a velocidade do trabalhador ×{0}",
    es="Mejora la velocidad del trabajador ×{0}", fr="Améliore la vitesse de l'ouvrier ×{0}",
    de="Verbessere das Arbeitertempo ×{0}", ja="作業員の速度を{0}回強化する", ko="일꾼 속도 {0}회 업그레이드",
    ms="Naik taraf kelajuan pekerja {0} kali", th="อัปเกรดความเร็วคนงาน {0} ครั้ง",
    vi="Nâng cấp tốc độ công nhân {0} lần")
row("Task_MineCopper",
    en="Break {0} copper rocks", zh="开采{0}块铜矿石", hi="{0} तांबे की चट्टानें तोड़ें",
    id="Hancurkan {0} batu tembaga", pt="Quebre {0} rochas de cobre", es="Rompe {0} rocas de cobre",
    fr="Casse {0} rochers de cuivre", de="Zerbrich {0} Kupferfelsen", ja="銅の岩を{0}個壊す",
    ko="구리 바위 {0}개 부수기", ms="Pecahkan {0} batu tembaga", th="ทุบหินทองแดง {0} ก้อน",
    vi="Phá {0} đá đồng")
row("Task_UpgradeAssistantSpeed",
    en="Upgrade assistant speed ×{0}", zh="升级助手速度{0}次", hi="सहायक की गति {0} बार अपग्रेड करें",
    id="Tingkatkan kecepatan asisten {0} kali", pt="Melhore a velocidade do assistente ×{0}",
    es="Mejora la velocidad del asistente ×{0}", fr="Améliore la vitesse d'un assistant ×{0}",
    de="Verbessere das Assistententempo ×{0}", ja="アシスタントの速度を{0}回強化する",
    ko="조수 속도 {0}회 업그레이드", ms="Naik taraf kelajuan pembantu {0} kali",
    th="อัปเกรดความเร็วผู้ช่วย {0} ครั้ง", vi="Nâng cấp tốc độ trợ lý {0} lần")
row("Task_MineAnyOre",
    en="Break {0} rocks", zh="开采{0}块岩石", hi="{0} चट्टानें तोड़ें", id="Hancurkan {0} batu",
    pt="Quebre {0} rochas", es="Rompe {0} rocas", fr="Casse {0} rochers", de="Zerbrich {0} Felsen",
    ja="岩を{0}個壊す", ko="바위 {0}개 부수기", ms="Pecahkan {0} batu", th="ทุบหิน {0} ก้อน",
    vi="Phá {0} tảng đá")
row("Task_UnlockArea",
    en="Unlock {0} new area", zh="解锁{0}个新区域", hi="{0} नया क्षेत्र अनलॉक करें", id="Buka {0} area baru",
    pt="Desbloqueie {0} nova área", es="Desbloquea {0} zona nueva", fr="Débloque {0} nouvelle zone",
    de="Schalte {0} neues Gebiet frei", ja="新しいエリアを{0}つ解放する", ko="새 구역 {0}곳 잠금 해제",
    ms="Buka {0} kawasan baharu", th="ปลดล็อกพื้นที่ใหม่ {0} แห่ง", vi="Mở khóa {0} khu vực mới")
row("Task_MineGold",
    en="Break {0} gold rocks", zh="开采{0}块金矿石", hi="{0} सोने की चट्टानें तोड़ें", id="Hancurkan {0} batu emas",
    pt="Quebre {0} rochas de ouro", es="Rompe {0} rocas de oro", fr="Casse {0} rochers d'or",
    de="Zerbrich {0} Goldfelsen", ja="金の岩を{0}個壊す", ko="금 바위 {0}개 부수기",
    ms="Pecahkan {0} batu emas", th="ทุบหินทอง {0} ก้อน", vi="Phá {0} đá vàng")
row("Task_MineCrystal",
    en="Break {0} crystal rocks", zh="开采{0}块水晶岩", hi="{0} क्रिस्टल चट्टानें तोड़ें",
    id="Hancurkan {0} batu kristal", pt="Quebre {0} rochas de cristal", es="Rompe {0} rocas de cristal",
    fr="Casse {0} rochers de cristal", de="Zerbrich {0} Kristallfelsen", ja="クリスタルの岩を{0}個壊す",
    ko="크리스탈 바위 {0}개 부수기", ms="Pecahkan {0} batu kristal", th="ทุบหินคริสตัล {0} ก้อน",
    vi="Phá {0} đá pha lê")

# --- Daily quests ({0}: the target count) ----------------------------------------------------------

row("DailyQuest_Login",
    en="Log in ×{0}", zh="登录游戏{0}次", hi="{0} बार लॉग इन करें", id="Masuk {0} kali", pt="Entre no jogo ×{0}",
    es="Inicia sesión ×{0}", fr="Connecte-toi ×{0}", de="Melde dich an ×{0}", ja="{0}回ログインする",
    ko="{0}회 로그인", ms="Log masuk {0} kali", th="เข้าสู่ระบบ {0} ครั้ง", vi="Đăng nhập {0} lần")
same("DailyQuest_MineOre", "Task_MineAnyOre")
row("DailyQuest_SellGoods",
    en="Sell {0} raw ore", zh="出售{0}个原矿", hi="{0} कच्चा अयस्क बेचें", id="Jual {0} bijih mentah",
    pt="Venda {0} minérios brutos", es="Vende {0} minerales en bruto", fr="Vends {0} minerais bruts",
    de="Verkaufe {0} Roherze", ja="原石を{0}個売る", ko="원석 {0}개 판매", ms="Jual {0} bijih mentah",
    th="ขายแร่ดิบ {0} ก้อน", vi="Bán {0} quặng thô")
same("DailyQuest_Convert", "Task_Convert")
same("DailyQuest_MineCrystal", "Task_MineCrystal")

# --- Boosters: the offer screen's title and description (item table) -------------------------------

row("Prop_Title_1",
    en="Ore Regrowth", zh="矿石再生", hi="अयस्क की वापसी", id="Regenerasi Bijih", pt="Regeneração de Minério",
    es="Regeneración de mineral", fr="Repousse du minerai", de="Erznachschub", ja="鉱石復活", ko="광석 재생",
    ms="Pemulihan Bijih", th="แร่ฟื้นคืน", vi="Tái sinh quặng")
row("Prop_Content_1",
    en="All mined rocks grow back at once.", zh="被开采的岩石立刻全部重新长出。",
    hi="खोदी गई सारी चट्टानें तुरंत वापस आ जाती हैं।", id="Semua batu yang sudah ditambang langsung tumbuh kembali.",
    pt="Todas as rochas mineradas voltam na hora.", es="Todas las rocas extraídas vuelven a aparecer al instante.",
    fr="Tous les rochers extraits repoussent aussitôt.", de="Alle abgebauten Felsen wachsen sofort nach.",
    ja="掘った岩がすべてすぐに復活します。", ko="채굴한 바위가 모두 즉시 다시 생겨납니다.",
    ms="Semua batu yang dilombong tumbuh semula serta-merta.", th="หินที่ขุดไปแล้วทั้งหมดจะกลับมาทันที",
    vi="Tất cả đá đã khai thác mọc lại ngay lập tức.")
row("Prop_Title_2",
    en="Turbo Tractor", zh="涡轮拖拉机", hi="टर्बो ट्रैक्टर", id="Traktor Turbo", pt="Trator Turbo",
    es="Tractor turbo", fr="Tracteur turbo", de="Turbo-Traktor", ja="ターボトラクター", ko="터보 트랙터",
    ms="Traktor Turbo", th="แทรกเตอร์เทอร์โบ", vi="Máy kéo tăng tốc")
row("Prop_Content_2",
    en="Your tractor drives faster for a while.", zh="拖拉机在一段时间内开得更快。",
    hi="आपका ट्रैक्टर कुछ समय के लिए तेज़ चलता है।", id="Traktormu melaju lebih cepat untuk sementara.",
    pt="Seu trator anda mais rápido por um tempo.", es="Tu tractor va más rápido durante un tiempo.",
    fr="Ton tracteur roule plus vite pendant un moment.", de="Dein Traktor fährt eine Weile schneller.",
    ja="しばらくの間、トラクターが速くなります。", ko="잠시 동안 트랙터가 더 빨라집니다.",
    ms="Traktor anda bergerak lebih laju buat seketika.", th="รถแทรกเตอร์ของคุณวิ่งเร็วขึ้นชั่วขณะ",
    vi="Máy kéo của bạn chạy nhanh hơn trong một thời gian.")
row("Prop_Title_3",
    en="Power Drill", zh="强力钻头", hi="पावर ड्रिल", id="Bor Super", pt="Broca Potente", es="Taladro potente",
    fr="Foreuse puissante", de="Power-Bohrer", ja="パワードリル", ko="파워 드릴", ms="Gerudi Berkuasa",
    th="สว่านทรงพลัง", vi="Mũi khoan mạnh")
row("Prop_Content_3",
    en="Your drill breaks rocks faster for a while.", zh="钻头在一段时间内碎石更快。",
    hi="आपकी ड्रिल कुछ समय के लिए चट्टानें तेज़ी से तोड़ती है।", id="Bormu menghancurkan batu lebih cepat untuk sementara.",
    pt="Sua broca quebra rochas mais rápido por um tempo.", es="Tu taladro rompe las rocas más rápido durante un tiempo.",
    fr="Ta foreuse casse les rochers plus vite pendant un moment.",
    de="Dein Bohrer zerbricht Felsen eine Weile schneller.", ja="しばらくの間、ドリルで岩を速く壊せます。",
    ko="잠시 동안 드릴이 바위를 더 빨리 부숩니다.", ms="Gerudi anda memecahkan batu lebih pantas buat seketika.",
    th="สว่านของคุณทุบหินได้เร็วขึ้นชั่วขณะ", vi="Mũi khoan phá đá nhanh hơn trong một thời gian.")
row("Prop_Title_4",
    en="Super Vacuum", zh="超强吸取", hi="सुपर वैक्यूम", id="Penyedot Super", pt="Superaspirador",
    es="Superaspiradora", fr="Super aspirateur", de="Supersauger", ja="スーパー吸引", ko="슈퍼 흡입기",
    ms="Penyedut Super", th="หัวดูดพลังสูง", vi="Máy hút siêu cấp")
row("Prop_Content_4",
    en="Your vacuum reaches farther for a while.", zh="吸取范围在一段时间内变得更大。",
    hi="आपका वैक्यूम कुछ समय के लिए दूर तक खींचता है।", id="Penyedotmu menjangkau lebih jauh untuk sementara.",
    pt="Seu aspirador alcança mais longe por um tempo.", es="Tu aspiradora llega más lejos durante un tiempo.",
    fr="Ton aspirateur porte plus loin pendant un moment.", de="Dein Sauger reicht eine Weile weiter.",
    ja="しばらくの間、吸引範囲が広がります。", ko="잠시 동안 흡입 범위가 넓어집니다.",
    ms="Penyedut anda mencapai lebih jauh buat seketika.", th="หัวดูดของคุณดูดได้ไกลขึ้นชั่วขณะ",
    vi="Máy hút của bạn hút xa hơn trong một thời gian.")
row("Prop_Title_5",
    en="Crystal Breaker", zh="水晶粉碎者", hi="क्रिस्टल तोड़क", id="Pemecah Kristal", pt="Quebra-Cristal",
    es="Rompecristales", fr="Brise-cristal", de="Kristallbrecher", ja="クリスタルブレイカー",
    ko="크리스탈 브레이커", ms="Pemecah Kristal", th="ตัวทุบคริสตัล", vi="Máy phá pha lê")
row("Prop_Content_5",
    en="Your crystal drill hits harder for a while.", zh="水晶钻头在一段时间内威力更强。",
    hi="आपकी क्रिस्टल ड्रिल कुछ समय के लिए ज़्यादा ज़ोर से वार करती है।",
    id="Bor kristalmu lebih kuat untuk sementara.", pt="Sua broca de cristal fica mais forte por um tempo.",
    es="Tu taladro de cristal golpea más fuerte durante un tiempo.",
    fr="Ta foreuse à cristal frappe plus fort pendant un moment.", de="Dein Kristallbohrer trifft eine Weile härter.",
    ja="しばらくの間、クリスタルドリルの威力が上がります。", ko="잠시 동안 크리스탈 드릴이 더 강해집니다.",
    ms="Gerudi kristal anda lebih kuat buat seketika.", th="สว่านคริสตัลของคุณแรงขึ้นชั่วขณะ",
    vi="Mũi khoan pha lê mạnh hơn trong một thời gian.")
row("Prop_Title_6",
    en="Running Shoes", zh="跑鞋", hi="दौड़ने वाले जूते", id="Sepatu Lari", pt="Tênis de Corrida",
    es="Zapatillas de correr", fr="Chaussures de course", de="Laufschuhe", ja="ランニングシューズ", ko="러닝화",
    ms="Kasut Lari", th="รองเท้าวิ่ง", vi="Giày chạy")
row("Prop_Content_6",
    en="Your worker walks faster for a while.", zh="工人在一段时间内走得更快。",
    hi="आपका मज़दूर कुछ समय के लिए तेज़ चलता है।", id="Pekerjamu berjalan lebih cepat untuk sementara.",
    pt="Seu trabalhador anda mais rápido por um tempo.", es="Tu trabajador camina más rápido durante un tiempo.",
    fr="Ton ouvrier marche plus vite pendant un moment.", de="Dein Arbeiter läuft eine Weile schneller.",
    ja="しばらくの間、作業員の足が速くなります。", ko="잠시 동안 일꾼이 더 빨리 걷습니다.",
    ms="Pekerja anda berjalan lebih laju buat seketika.", th="คนงานของคุณเดินเร็วขึ้นชั่วขณะ",
    vi="Công nhân đi nhanh hơn trong một thời gian.")
row("Prop_Title_7",
    en="Big Backpack", zh="大背包", hi="बड़ा बैग", id="Ransel Besar", pt="Mochila Grande", es="Mochila grande",
    fr="Grand sac à dos", de="Großer Rucksack", ja="大きなリュック", ko="큰 배낭", ms="Beg Galas Besar",
    th="เป้ใบใหญ่", vi="Ba lô lớn")
row("Prop_Content_7",
    en="Your worker carries more ore for a while.", zh="工人在一段时间内能背更多矿石。",
    hi="आपका मज़दूर कुछ समय के लिए ज़्यादा अयस्क उठाता है।", id="Pekerjamu membawa lebih banyak bijih untuk sementara.",
    pt="Seu trabalhador carrega mais minério por um tempo.", es="Tu trabajador lleva más mineral durante un tiempo.",
    fr="Ton ouvrier porte plus de minerai pendant un moment.", de="Dein Arbeiter trägt eine Weile mehr Erz.",
    ja="しばらくの間、作業員がより多くの鉱石を運べます。", ko="잠시 동안 일꾼이 광석을 더 많이 운반합니다.",
    ms="Pekerja anda membawa lebih banyak bijih buat seketika.", th="คนงานของคุณแบกแร่ได้มากขึ้นชั่วขณะ",
    vi="Công nhân mang được nhiều quặng hơn trong một thời gian.")
row("Prop_Title_8",
    en="Money Bag", zh="钱袋", hi="पैसों की थैली", id="Kantong Uang", pt="Saco de Dinheiro", es="Bolsa de dinero",
    fr="Sac d'argent", de="Geldsack", ja="お金袋", ko="돈주머니", ms="Beg Wang", th="ถุงเงิน", vi="Túi tiền")
row("Prop_Content_8",
    en="Get a bag of money right now.", zh="立刻获得一袋钱。", hi="अभी पैसों की एक थैली पाएँ।",
    id="Dapatkan sekantong uang sekarang juga.", pt="Ganhe um saco de dinheiro agora mesmo.",
    es="Consigue una bolsa de dinero ahora mismo.", fr="Reçois un sac d'argent tout de suite.",
    de="Erhalte sofort einen Sack voll Geld.", ja="今すぐお金袋をゲット！", ko="지금 바로 돈주머니를 받으세요.",
    ms="Dapatkan sebeg wang sekarang juga.", th="รับถุงเงินทันที", vi="Nhận ngay một túi tiền.")
row("Prop_Title_9",
    en="Energy Drink", zh="能量饮料", hi="एनर्जी ड्रिंक", id="Minuman Energi", pt="Energético",
    es="Bebida energética", fr="Boisson énergisante", de="Energydrink", ja="エナジードリンク",
    ko="에너지 드링크", ms="Minuman Tenaga", th="เครื่องดื่มชูกำลัง", vi="Nước tăng lực")
row("Prop_Content_9",
    en="Your assistants move faster and carry more for a while.", zh="助手们在一段时间内移动更快、搬得更多。",
    hi="आपके सहायक कुछ समय के लिए तेज़ चलते हैं और ज़्यादा उठाते हैं।",
    id="Asistenmu bergerak lebih cepat dan membawa lebih banyak untuk sementara.",
    pt="Seus assistentes andam mais rápido e carregam mais por um tempo.",
    es="Tus asistentes se mueven más rápido y llevan más durante un tiempo.",
    fr="Tes assistants vont plus vite et portent plus pendant un moment.",
    de="Deine Assistenten sind eine Weile schneller und tragen mehr.",
    ja="しばらくの間、アシスタントが速く動き、多く運べます。",
    ko="잠시 동안 조수들이 더 빨리 움직이고 더 많이 운반합니다.",
    ms="Pembantu anda bergerak lebih laju dan membawa lebih banyak buat seketika.",
    th="ผู้ช่วยของคุณเคลื่อนที่เร็วขึ้นและแบกได้มากขึ้นชั่วขณะ",
    vi="Trợ lý di chuyển nhanh hơn và mang nhiều hơn trong một thời gian.")
row("Prop_Title_10",
    en="Super Assistant", zh="超级助手", hi="सुपर सहायक", id="Asisten Super", pt="Superassistente",
    es="Superasistente", fr="Super assistant", de="Superassistent", ja="スーパーアシスタント", ko="슈퍼 조수",
    ms="Pembantu Super", th="ผู้ช่วยสุดยอด", vi="Siêu trợ lý")
row("Prop_Content_10",
    en="A super assistant comes to help you for a while.", zh="一位超级助手会来帮你一段时间。",
    hi="एक सुपर सहायक कुछ समय के लिए आपकी मदद करने आता है।", id="Asisten super datang membantumu untuk sementara.",
    pt="Um superassistente vem ajudar você por um tempo.", es="Un superasistente viene a ayudarte durante un tiempo.",
    fr="Un super assistant vient t'aider pendant un moment.", de="Ein Superassistent hilft dir eine Weile.",
    ja="しばらくの間、スーパーアシスタントが手伝いに来ます。", ko="잠시 동안 슈퍼 조수가 도우러 옵니다.",
    ms="Seorang pembantu super datang membantu anda buat seketika.", th="ผู้ช่วยสุดยอดจะมาช่วยคุณชั่วขณะ",
    vi="Một siêu trợ lý sẽ đến giúp bạn trong một thời gian.")
row("Prop_Title_11",
    en="Rock Spring", zh="岩石之泉", hi="चट्टानों का झरना", id="Mata Air Batu", pt="Fonte de Rochas",
    es="Manantial de rocas", fr="Source de rochers", de="Felsquelle", ja="岩の泉", ko="바위 샘",
    ms="Mata Air Batu", th="น้ำพุหิน", vi="Suối đá")
row("Prop_Content_11",
    en="Regrows all mined rocks right away.", zh="立刻让所有被开采的岩石重新长出。",
    hi="खोदी गई सभी चट्टानों को तुरंत वापस ले आता है।", id="Menumbuhkan kembali semua batu yang sudah ditambang seketika.",
    pt="Faz todas as rochas mineradas voltarem na hora.", es="Hace que todas las rocas extraídas vuelvan al instante.",
    fr="Fait repousser aussitôt tous les rochers extraits.", de="Lässt alle abgebauten Felsen sofort nachwachsen.",
    ja="掘った岩をすべてすぐに復活させます。", ko="채굴한 바위를 모두 즉시 되살립니다.",
    ms="Menumbuhkan semula semua batu yang dilombong serta-merta.", th="ทำให้หินที่ขุดไปแล้วทั้งหมดกลับมาทันที",
    vi="Làm tất cả đá đã khai thác mọc lại ngay.")


# --- Output ---------------------------------------------------------------------------------------

def table(keys=None):
    seen = set()
    out = []
    for key, texts in ROWS:
        if key in seen:
            raise SystemExit("duplicate key %r" % key)
        seen.add(key)
        missing = [code for _, code in COLUMNS if not texts.get(code)]
        if missing:
            raise SystemExit("%s: no text for %s" % (key, ", ".join(missing)))
        unknown = set(texts) - {code for _, code in COLUMNS}
        if unknown:
            raise SystemExit("%s: unknown codes %s" % (key, ", ".join(sorted(unknown))))
        if keys is None or key in keys:
            entry = {"LanguageKey": key}
            for column, code in COLUMNS:
                entry[column] = texts[code]
            out.append(entry)
    if keys is not None:
        absent = set(keys) - seen
        if absent:
            raise SystemExit("bootstrap keys without a row: %s" % ", ".join(sorted(absent)))
    return out


def render(rows):
    lines = [json.dumps(r, ensure_ascii=False) for r in rows]
    return "[\n  " + ",\n  ".join(lines) + "\n]\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    outputs = {
        os.path.join(assets, "Config", "LanguageConfig.json"): render(table()),
        os.path.join(assets, "Resources", "Config", "LanguageConfig.json"): render(table(BOOTSTRAP)),
    }
    stale = []
    for path, text in outputs.items():
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if stale:
        print("out of date: " + ", ".join(os.path.normpath(p) for p in stale), file=sys.stderr)
        return 1
    if not args.check:
        print("%d rows, %d in the bootstrap copy" % (len(ROWS), len(BOOTSTRAP)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
