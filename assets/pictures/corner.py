"""The grown-ups' pages: the gate, the corner, the rest screen, the picture show, more apps
and the exit question.

Atlases:
- cornerPics: pictures without words (panels, buttons, digits, slider, speaker, arrows, the
  sleeping lion); frames "cp_<name>.png".
- cornerWords (English) and cornerWords_ch (Chinese): every text of the pages, one frame per
  key, "cw_<key>.png" and "cw_<key>_ch.png". The game shows the frame of its language.

The gate asks for a two-digit number in words; NUMBERS lists the numbers it may ask for, and
each has a frame "cw_n<NN>.png" / "cw_n<NN>_ch.png" with the number written out, its letters
against the frame's left edge; "cw_gate_tap" ("Tap the number") stands against its right edge.

The other languages (and English on the Chinese side, Chinese on the English side) have the
same pictures as files, locale/<code>/corner/cw_<key>.png; the language's names map
(locale/<code>/names.json, see assets/text/locales.py) serves both frame names of a key,
"cw_<key>.png" and "cw_<key>_ch.png", from that file, so the game asks for the same names
whatever its pair of languages is.
"""
import math

from fwcontent.draw import (INK, LATIN_FONT, circle, ellipse, font, lighter, paint, polygon,
                            rounded_rect, set_colour, text, typeface)
from fwcontent.registry import add_file, add_frame

from lib import locale_names
from lib import texts as lettering

PICS = "cornerPics"
WORDS = {"en": "cornerWords", "zh": "cornerWords_ch"}
SUFFIX = {"en": "", "zh": "_ch"}

# Numbers the gate asks for: both digits 1..9 and different, so that the swapped number is a
# different two-digit choice.
NUMBERS = [t * 10 + o for t in range(2, 10) for o in range(1, 10) if t != o]
NUMBER_KEYS = {f"n{n}" for n in NUMBERS}

# key: (English, Chinese, style). Styles: size of the frame and of the letters.
STYLES = {
    "title": (760, 96, 64),
    "heading": (560, 70, 46),
    "label": (420, 60, 38),
    "button": (300, 64, 38),
    "small": (300, 48, 30),
    "line": (1000, 56, 32),
    "unit": (200, 44, 26),
    "number": (420, 90, 64),
    "option": (190, 70, 34),
}
TEXTS = {
    "gate_title": ("For grown-ups", "家长专区", "title"),
    "gate_tap": ("Tap the number", "请点", "number"),
    "gate_hint": ("Ask a grown-up to read this", "请家长来读一读", "label"),
    "corner_title": ("For grown-ups", "家长专区", "title"),
    "back_to_game": ("Back to the game", "回到游戏", "button"),
    "tab_sound": ("Sound", "声音", "button"),
    "tab_language": ("Language", "语言", "button"),
    "tab_time": ("Play time", "游戏时间", "button"),
    "tab_played": ("What was played", "玩过什么", "button"),
    "tab_pictures": ("Pictures", "图画", "button"),
    "tab_privacy": ("Privacy", "隐私", "button"),
    "music": ("Music", "音乐", "label"),
    "effects": ("Voice and effects", "语音和音效", "label"),
    "sound_on": ("Sound is on", "声音已打开", "button"),
    "sound_off": ("Sound is off", "声音已关闭", "button"),
    "language_hint": ("The game speaks and writes in", "游戏使用的语言", "label"),
    "lang_first": ("First language", "第一语言", "label"),
    "lang_second": ("Second language", "第二语言", "label"),
    "played_today": ("Played today", "今天已玩", "label"),
    "minutes": ("minutes", "分钟", "label"),
    "daily_limit": ("Daily limit", "每天最多玩", "label"),
    "limit_off": ("No limit", "不限时", "option"),
    "limit_15": ("15 minutes", "15 分钟", "option"),
    "limit_30": ("30 minutes", "30 分钟", "option"),
    "limit_60": ("60 minutes", "60 分钟", "option"),
    "limit_hint": ("When time is up, a rest screen waits for a grown-up.",
                   "时间到了，游戏会休息，等家长来解锁。", "line"),
    "chart_units": ("Times each unit was opened and finished", "每个单元打开和完成的次数", "line"),
    "chart_opened": ("opened", "打开", "small"),
    "chart_finished": ("finished", "完成", "small"),
    "chart_colours": ("Colours picked", "选过的颜色", "label"),
    "chart_empty": ("Nothing has been played yet", "还没有玩过", "label"),
    "pictures_kept": ("Finished pictures kept", "保存的图画", "label"),
    "pictures_delete": ("Delete all pictures", "删除所有图画", "button"),
    "privacy_kept": ("Kept only on this device: the settings, the play record,",
                     "只保存在本设备上：设置、游戏记录、", "line"),
    "privacy_kept2": ("the usage log, the app icons and the finished pictures.",
                      "使用日志、应用图标和完成的图画。", "line"),
    "privacy_leaves": ("Sent out: only the asks for recommended apps and their icons,",
                       "会发送出去的：只有推荐应用列表和图标的请求，", "line"),
    "privacy_leaves2": ("and only when a recommendation server is set.",
                        "并且只在设置了推荐服务器时。", "line"),
    "clear_all": ("Clear everything", "全部清除", "button"),
    "confirm_clear": ("Clear all settings, records and pictures?", "清除所有设置、记录和图画吗？",
                      "heading"),
    "confirm_pictures": ("Delete all finished pictures?", "删除所有完成的图画吗？", "heading"),
    "yes_clear": ("Yes, clear", "确定清除", "button"),
    "yes_delete": ("Yes, delete", "确定删除", "button"),
    "cancel": ("Cancel", "取消", "button"),
    "cleared": ("Everything was cleared", "已全部清除", "label"),
    "rest_title": ("Time for a rest", "该休息了", "title"),
    "rest_hint": ("Playing time is over for today", "今天的游戏时间到了", "label"),
    "grownups": ("Grown-ups", "家长", "small"),
    "no_pictures": ("Finish a picture to see it here", "完成一幅画，就能在这里看到它", "heading"),
    "more_nothing": ("Nothing to show here yet", "这里暂时没有内容", "heading"),
    "more_opened": ("Opened in your web browser", "已在浏览器中打开", "heading"),
    "exit_question": ("Do you want to close the game?", "要关闭游戏吗？", "heading"),
    "exit_yes": ("Yes, close", "是，关闭", "button"),
    "exit_no": ("No, keep playing", "不，继续玩", "button"),
}
UNITS = {
    "unit14": ("Rain clouds", "雨云"),
    "unit15": ("Butterfly", "蝴蝶"),
    "unit16": ("Hairstyle", "发型"),
    "unit17": ("Dinosaur", "恐龙"),
    "unit18": ("Parade", "颜色大游行"),
    "unit19": ("Wuffles", "华夫饼"),
    "unit20": ("Drinks", "饮料"),
    "unit21": ("Lollipops", "棒棒糖"),
    "unit22": ("Flowers", "花园"),
    "unit23": ("Easter eggs", "彩蛋"),
    "unit24": ("Christmas tree", "圣诞树"),
}
# The languages a side of the toggle can name, each written as its speakers write it; the
# frames "cw_lang_<code>.png" / "cw_lang_<code>_ch.png" are the same on both atlases.
LANGUAGES = {"en": "English", "zh": "中文", "es": "Español", "fr": "Français", "de": "Deutsch",
             "it": "Italiano", "pt-BR": "Português", "ru": "Русский"}
# The further languages' words, in the order of OTHER: Spanish, French, German, Italian,
# Brazilian Portuguese, Russian. French keeps a no-break space before "?" and ":".
OTHER = ("es", "fr", "de", "it", "pt-BR", "ru")
TRANSLATED = {
    "gate_title": ("Para adultos", "Pour les adultes", "Für Erwachsene", "Per gli adulti",
                   "Para adultos", "Для взрослых"),
    "gate_tap": ("Toca el número", "Touchez le nombre", "Tippe auf die Zahl", "Tocca il numero",
                 "Toque no número", "Нажмите на число"),
    "gate_hint": ("Pide a un adulto que lo lea", "Demande à un adulte de lire ceci",
                  "Frag einen Erwachsenen", "Chiedi a un adulto di leggerlo",
                  "Peça a um adulto para ler", "Попроси взрослого прочитать"),
    "corner_title": ("Para adultos", "Pour les adultes", "Für Erwachsene", "Per gli adulti",
                     "Para adultos", "Для взрослых"),
    "back_to_game": ("Volver al juego", "Retour au jeu", "Zurück zum Spiel", "Torna al gioco",
                     "Voltar ao jogo", "Назад к игре"),
    "tab_sound": ("Sonido", "Son", "Ton", "Audio", "Som", "Звук"),
    "tab_language": ("Idioma", "Langue", "Sprache", "Lingua", "Idioma", "Язык"),
    "tab_time": ("Tiempo de juego", "Temps de jeu", "Spielzeit", "Tempo di gioco",
                 "Tempo de jogo", "Время игры"),
    "tab_played": ("Qué se jugó", "Ce qui a été joué", "Was gespielt wurde", "Cosa si è giocato",
                   "O que foi jogado", "Во что играли"),
    "tab_pictures": ("Dibujos", "Dessins", "Bilder", "Disegni", "Desenhos", "Рисунки"),
    "tab_privacy": ("Privacidad", "Confidentialité", "Datenschutz", "Privacy", "Privacidade",
                    "Приватность"),
    "music": ("Música", "Musique", "Musik", "Musica", "Música", "Музыка"),
    "effects": ("Voz y efectos", "Voix et effets", "Stimme und Effekte", "Voce ed effetti",
                "Voz e efeitos", "Голос и эффекты"),
    "sound_on": ("Sonido activado", "Son activé", "Ton ist an", "Audio attivo", "Som ligado",
                 "Звук включён"),
    "sound_off": ("Sonido apagado", "Son coupé", "Ton ist aus", "Audio spento", "Som desligado",
                  "Звук выключен"),
    "language_hint": ("Idiomas del juego", "Langues du jeu", "Sprachen des Spiels",
                      "Lingue del gioco", "Idiomas do jogo", "Языки игры"),
    "lang_first": ("Primer idioma", "Première langue", "Erste Sprache", "Prima lingua",
                   "Primeiro idioma", "Первый язык"),
    "lang_second": ("Segundo idioma", "Deuxième langue", "Zweite Sprache", "Seconda lingua",
                    "Segundo idioma", "Второй язык"),
    "played_today": ("Jugado hoy", "Joué aujourd'hui", "Heute gespielt", "Giocato oggi",
                     "Jogado hoje", "Сыграно сегодня"),
    "minutes": ("minutos", "minutes", "Minuten", "minuti", "minutos", "мин."),
    "daily_limit": ("Límite diario", "Limite par jour", "Tageslimit", "Limite giornaliero",
                    "Limite diário", "Лимит в день"),
    "limit_off": ("Sin límite", "Sans limite", "Kein Limit", "Nessun limite", "Sem limite",
                  "Без лимита"),
    "limit_15": ("15 minutos", "15 minutes", "15 Minuten", "15 minuti", "15 minutos", "15 минут"),
    "limit_30": ("30 minutos", "30 minutes", "30 Minuten", "30 minuti", "30 minutos", "30 минут"),
    "limit_60": ("60 minutos", "60 minutes", "60 Minuten", "60 minuti", "60 minutos", "60 минут"),
    "limit_hint": ("Cuando se acaba el tiempo, una pantalla de descanso espera a un adulto.",
                   "Quand le temps est écoulé, un écran de pause attend un adulte.",
                   "Ist die Zeit um, wartet ein Pausenbild auf einen Erwachsenen.",
                   "Finito il tempo, una schermata di pausa aspetta un adulto.",
                   "Quando o tempo acaba, uma tela de descanso espera um adulto.",
                   "Когда время выйдет, игра будет ждать взрослого."),
    "chart_units": ("Veces que se abrió y se terminó cada juego",
                    "Nombre de fois où chaque jeu a été ouvert et fini",
                    "Wie oft jedes Spiel geöffnet und beendet wurde",
                    "Quante volte ogni gioco è stato aperto e finito",
                    "Quantas vezes cada jogo foi aberto e concluído",
                    "Сколько раз каждая игра открыта и пройдена"),
    "chart_opened": ("abierto", "ouvert", "geöffnet", "aperto", "aberto", "открыта"),
    "chart_finished": ("terminado", "fini", "beendet", "finito", "concluído", "пройдена"),
    "chart_colours": ("Colores elegidos", "Couleurs choisies", "Gewählte Farben",
                      "Colori scelti", "Cores escolhidas", "Выбранные цвета"),
    "chart_empty": ("Todavía no se ha jugado nada", "Rien n'a encore été joué",
                    "Noch nichts gespielt", "Non si è ancora giocato", "Nada foi jogado ainda",
                    "Пока ничего не сыграно"),
    "pictures_kept": ("Dibujos terminados guardados", "Dessins finis gardés",
                      "Gespeicherte fertige Bilder", "Disegni finiti salvati",
                      "Desenhos prontos guardados", "Сохранённые рисунки"),
    "pictures_delete": ("Borrar todos los dibujos", "Effacer tous les dessins",
                        "Alle Bilder löschen", "Elimina tutti i disegni",
                        "Apagar todos os desenhos", "Удалить все рисунки"),
    "privacy_kept": ("Se guarda solo en este dispositivo: los ajustes, el registro de juego,",
                     "Gardé sur cet appareil seulement\u00a0: les réglages, l'historique de jeu,",
                     "Nur auf diesem Gerät gespeichert: die Einstellungen, der Spielverlauf,",
                     "Salvati solo su questo dispositivo: impostazioni, registro di gioco,",
                     "Guardado só neste aparelho: as configurações, o registro de jogo,",
                     "Хранится только на этом устройстве: настройки, журнал игры,"),
    "privacy_kept2": ("el registro de uso, los iconos de apps y los dibujos terminados.",
                      "le journal d'utilisation, les icônes d'applis et les dessins finis.",
                      "das Nutzungsprotokoll, die App-Symbole und die fertigen Bilder.",
                      "il registro d'uso, le icone delle app e i disegni finiti.",
                      "o registro de uso, os ícones dos apps e os desenhos prontos.",
                      "журнал использования, значки приложений и готовые рисунки."),
    "privacy_leaves": ("Se envía solo la petición de apps recomendadas y sus iconos,",
                       "Envoyé\u00a0: seulement la demande d'applis conseillées et leurs icônes,",
                       "Gesendet wird nur die Anfrage nach empfohlenen Apps und ihren Symbolen,",
                       "Si invia solo la richiesta di app consigliate e delle loro icone,",
                       "Enviado: só o pedido de apps recomendados e seus ícones,",
                       "Отправляется только запрос рекомендуемых приложений и их значков,"),
    "privacy_leaves2": ("y solo si hay un servidor de recomendaciones configurado.",
                        "et seulement si un serveur de recommandations est réglé.",
                        "und nur, wenn ein Empfehlungsserver eingestellt ist.",
                        "e solo se è impostato un server di consigli.",
                        "e só quando um servidor de recomendações está configurado.",
                        "и только если задан сервер рекомендаций."),
    "clear_all": ("Borrar todo", "Tout effacer", "Alles löschen", "Cancella tutto",
                  "Apagar tudo", "Очистить всё"),
    "confirm_clear": ("¿Borrar ajustes, registros y dibujos?",
                      "Effacer réglages, historique et dessins\u00a0?",
                      "Einstellungen, Verlauf und Bilder löschen?",
                      "Cancellare impostazioni, registri e disegni?",
                      "Apagar configurações, registros e desenhos?",
                      "Удалить настройки, записи и рисунки?"),
    "confirm_pictures": ("¿Borrar todos los dibujos terminados?",
                         "Effacer tous les dessins finis\u00a0?", "Alle fertigen Bilder löschen?",
                         "Eliminare tutti i disegni finiti?", "Apagar todos os desenhos prontos?",
                         "Удалить все готовые рисунки?"),
    "yes_clear": ("Sí, borrar", "Oui, effacer", "Ja, löschen", "Sì, cancella", "Sim, apagar",
                  "Да, очистить"),
    "yes_delete": ("Sí, borrar", "Oui, effacer", "Ja, löschen", "Sì, elimina", "Sim, apagar",
                   "Да, удалить"),
    "cancel": ("Cancelar", "Annuler", "Abbrechen", "Annulla", "Cancelar", "Отмена"),
    "cleared": ("Se borró todo", "Tout a été effacé", "Alles wurde gelöscht", "Tutto cancellato",
                "Tudo foi apagado", "Всё очищено"),
    "rest_title": ("Hora de descansar", "C'est l'heure de la pause", "Zeit für eine Pause",
                   "È ora di riposare", "Hora de descansar", "Пора отдохнуть"),
    "rest_hint": ("Se acabó el tiempo de juego de hoy", "Le temps de jeu est fini pour aujourd'hui",
                  "Die Spielzeit für heute ist vorbei", "Il tempo di gioco di oggi è finito",
                  "O tempo de jogo de hoje acabou", "Время игры на сегодня закончилось"),
    "grownups": ("Adultos", "Adultes", "Erwachsene", "Adulti", "Adultos", "Взрослым"),
    "no_pictures": ("Termina un dibujo para verlo aquí", "Finis un dessin pour le voir ici",
                    "Male ein Bild fertig, dann siehst du es hier",
                    "Finisci un disegno per vederlo qui", "Termine um desenho para vê-lo aqui",
                    "Закончи рисунок, и он появится здесь"),
    "more_nothing": ("Aún no hay nada aquí", "Rien à montrer pour l'instant",
                     "Hier gibt es noch nichts", "Ancora niente da mostrare",
                     "Ainda não há nada aqui", "Здесь пока ничего нет"),
    "more_opened": ("Abierto en tu navegador", "Ouvert dans votre navigateur",
                    "Im Webbrowser geöffnet", "Aperto nel browser", "Aberto no seu navegador",
                    "Открыто в браузере"),
    "exit_question": ("¿Quieres cerrar el juego?", "Voulez-vous fermer le jeu\u00a0?",
                      "Möchtest du das Spiel beenden?", "Vuoi chiudere il gioco?",
                      "Quer fechar o jogo?", "Закрыть игру?"),
    "exit_yes": ("Sí, cerrar", "Oui, fermer", "Ja, beenden", "Sì, chiudi", "Sim, fechar",
                 "Да, закрыть"),
    "exit_no": ("No, seguir jugando", "Non, continuer", "Nein, weiterspielen", "No, continua",
                "Não, continuar", "Нет, играть дальше"),
    "unit14": ("Nubes de lluvia", "Nuages de pluie", "Regenwolken", "Nuvole di pioggia",
               "Nuvens de chuva", "Дождевые тучи"),
    "unit15": ("Mariposa", "Papillon", "Schmetterling", "Farfalla", "Borboleta", "Бабочка"),
    "unit16": ("Peinados", "Coiffures", "Frisuren", "Acconciature", "Penteados", "Причёски"),
    "unit17": ("Dinosaurio", "Dinosaure", "Dinosaurier", "Dinosauro", "Dinossauro", "Динозавр"),
    "unit18": ("Desfile", "Défilé", "Parade", "Parata", "Desfile", "Парад"),
    "unit19": ("Gofres", "Gaufres", "Waffeln", "Cialde", "Waffles", "Вафли"),
    "unit20": ("Bebidas", "Boissons", "Getränke", "Bevande", "Bebidas", "Напитки"),
    "unit21": ("Piruletas", "Sucettes", "Lutscher", "Lecca-lecca", "Pirulitos", "Леденцы"),
    "unit22": ("Flores", "Fleurs", "Blumen", "Fiori", "Flores", "Цветы"),
    "unit23": ("Huevos de Pascua", "Œufs de Pâques", "Ostereier", "Uova di Pasqua",
               "Ovos de Páscoa", "Пасхальные яйца"),
    "unit24": ("Árbol de Navidad", "Sapin de Noël", "Weihnachtsbaum", "Albero di Natale",
               "Árvore de Natal", "Ёлка"),
}
ONES = ["", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
ZH_DIGITS = "零一二三四五六七八九"

PAPER = (255, 250, 236)
PANEL_EDGE = (120, 96, 180)
WORD_INK = (52, 64, 150)


def english_number(n):
    t, o = divmod(n, 10)
    return TENS[t] + ("-" + ONES[o] if o else "")


def chinese_number(n):
    t, o = divmod(n, 10)
    return ("" if t == 1 else ZH_DIGITS[t]) + "十" + (ZH_DIGITS[o] if o else "")


def spanish_number(n):
    t, o = divmod(n, 10)
    ones = ["", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"]
    if t == 2:
        return "veinte" if not o else "veinti" + \
            {"dos": "dós", "tres": "trés", "seis": "séis"}.get(ones[o], ones[o])
    tens = ["", "diez", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
            "noventa"]
    return tens[t] + (" y " + ones[o] if o else "")


def french_number(n):
    t, o = divmod(n, 10)
    ones = ["", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
            "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit",
            "dix-neuf"]
    tens = ["", "", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante",
            "quatre-vingt", "quatre-vingt"]
    rest = o + 10 if t in (7, 9) else o
    if not rest:
        return "quatre-vingts" if t == 8 else tens[t]
    if rest in (1, 11) and t != 8 and t != 9:
        return tens[t] + " et " + ones[rest]
    return tens[t] + "-" + ones[rest]


def german_number(n):
    t, o = divmod(n, 10)
    ones = ["", "ein", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"]
    tens = ["", "zehn", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig",
            "achtzig", "neunzig"]
    return (ones[o] + "und" if o else "") + tens[t]


def italian_number(n):
    t, o = divmod(n, 10)
    # "tre" takes its accent at the end of a longer number: ventitré
    ones = ["", "uno", "due", "tré", "quattro", "cinque", "sei", "sette", "otto", "nove"]
    tens = ["", "dieci", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta",
            "ottanta", "novanta"]
    if not o:
        return tens[t]
    # the tens lose their last vowel before "uno" and "otto"
    return (tens[t][:-1] if o in (1, 8) else tens[t]) + ones[o]


def portuguese_number(n):
    t, o = divmod(n, 10)
    ones = ["", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"]
    tens = ["", "dez", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
            "oitenta", "noventa"]
    return tens[t] + (" e " + ones[o] if o else "")


def russian_number(n):
    t, o = divmod(n, 10)
    ones = ["", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"]
    tens = ["", "десять", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят",
            "семьдесят", "восемьдесят", "девяносто"]
    return tens[t] + (" " + ones[o] if o else "")


# A two-digit number (20..99) in words, by language
NUMBER_WORDS = {"en": english_number, "zh": chinese_number, "es": spanish_number,
                "fr": french_number, "de": german_number, "it": italian_number,
                "pt-BR": portuguese_number, "ru": russian_number}


# --- words -----------------------------------------------------------------

def words(ctx, w, h, s, size):
    """One or two lines of dark lettering on a transparent ground, fitted to the frame."""
    lines, sz = lettering.fit_lines(ctx, s, size, w - 8, h - 4, max_lines=1 if h < 80 else 2)
    n = len(lines)
    for i, ln in enumerate(lines):
        cy = h / 2 + (i - (n - 1) / 2) * sz * 1.15
        text(ctx, ln, w / 2, cy, sz, fill=WORD_INK, ink=(255, 255, 255), line=max(2, sz * 0.08))


def language_name(ctx, w, h, s, size, latin):
    """A language's own name; the Latin and Cyrillic ones in the face that covers them."""
    if latin:
        with typeface(LATIN_FONT):
            words(ctx, w, h, s, size)
    else:
        words(ctx, w, h, s, size)


def number_word(ctx, w, h, s, size):
    """The asked number in words, against the frame's left edge (the question's words stand
    against the right edge of theirs, so the game sets the two side by side)."""
    ext_size = min(size, size * (w - 8) / max(1, _width(ctx, s, size)))
    width = _width(ctx, s, ext_size)
    text(ctx, s, 4 + width / 2, h / 2, ext_size, fill=(200, 60, 40), ink=(255, 255, 255), line=4)


def tap_words(ctx, w, h, s, size):
    ext_size = min(size, size * (w - 8) / max(1, _width(ctx, s, size)))
    width = _width(ctx, s, ext_size)
    text(ctx, s, w - 4 - width / 2, h / 2, ext_size, fill=WORD_INK, ink=(255, 255, 255),
         line=max(2, ext_size * 0.08))


def _width(ctx, s, size):
    font(ctx, size)
    return ctx.text_extents(s).width


# --- pictures --------------------------------------------------------------

def panel(ctx, w, h):
    rounded_rect(ctx, 8, 8, w - 16, h - 16, 40)
    paint(ctx, PAPER, line=8, ink=PANEL_EDGE)


def button(ctx, w, h):
    """A white button; the game tints it."""
    rounded_rect(ctx, 5, 5, w - 10, h - 10, min(h, w) * 0.3)
    paint(ctx, (255, 255, 255), line=5, ink=(90, 90, 110))


def digit(ctx, w, h, d):
    text(ctx, str(d), w / 2, h / 2, h * 0.9, fill=INK, ink=(255, 255, 255), line=3)


def close_button(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 5)
    paint(ctx, (240, 90, 80), line=5)
    r = w * 0.2
    for sx in (-1, 1):
        ctx.move_to(w / 2 - r, h / 2 - sx * r)
        ctx.line_to(w / 2 + r, h / 2 + sx * r)
    set_colour(ctx, (255, 255, 255))
    ctx.set_line_width(w * 0.1)
    ctx.set_line_cap(1)
    ctx.stroke()


def slider_track(ctx, w, h):
    rounded_rect(ctx, 3, 3, w - 6, h - 6, (h - 6) / 2)
    paint(ctx, (255, 255, 255), line=4, ink=(90, 90, 110))


def slider_knob(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 4)
    paint(ctx, (255, 200, 60), line=5)


def speaker(ctx, w, h, on):
    s = w / 110
    polygon(ctx, [(20 * s, 42 * s), (40 * s, 42 * s), (62 * s, 20 * s), (62 * s, 90 * s),
                  (40 * s, 68 * s), (20 * s, 68 * s)])
    paint(ctx, (90, 110, 200) if on else (160, 160, 170), line=4)
    ctx.set_line_cap(1)
    if on:
        for r in (14, 26):
            ctx.new_path()
            ctx.arc(62 * s, 55 * s, r * s, -0.8, 0.8)
            set_colour(ctx, INK)
            ctx.set_line_width(5 * s)
            ctx.stroke()
    else:
        ctx.move_to(72 * s, 40 * s)
        ctx.line_to(98 * s, 70 * s)
        ctx.move_to(98 * s, 40 * s)
        ctx.line_to(72 * s, 70 * s)
        set_colour(ctx, (230, 60, 50))
        ctx.set_line_width(8 * s)
        ctx.stroke()


def bar(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    set_colour(ctx, (255, 255, 255))
    ctx.fill()


def arrow(ctx, w, h, direction):
    circle(ctx, w / 2, h / 2, w / 2 - 6)
    paint(ctx, (90, 190, 110), line=6)
    d = 1 if direction == "right" else -1
    cx, cy, r = w / 2, h / 2, w * 0.24
    polygon(ctx, [(cx - d * r * 0.7, cy - r), (cx + d * r, cy), (cx - d * r * 0.7, cy + r)])
    paint(ctx, (255, 255, 255), line=5)


def home(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 6)
    paint(ctx, (250, 170, 60), line=6)
    s = w / 120
    polygon(ctx, [(60 * s, 28 * s), (92 * s, 58 * s), (82 * s, 58 * s), (82 * s, 90 * s),
                  (38 * s, 90 * s), (38 * s, 58 * s), (28 * s, 58 * s)])
    paint(ctx, (255, 255, 255), line=5)
    rounded_rect(ctx, 53 * s, 68 * s, 14 * s, 22 * s, 3 * s)
    paint(ctx, (200, 120, 60), line=3)


def lock(ctx, w, h):
    s = w / 90
    ctx.new_path()
    ctx.arc(45 * s, 40 * s, 18 * s, math.pi, 2 * math.pi)
    set_colour(ctx, INK)
    ctx.set_line_width(10 * s)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(45 * s, 40 * s, 18 * s, math.pi, 2 * math.pi)
    set_colour(ctx, (190, 190, 200))
    ctx.set_line_width(5 * s)
    ctx.stroke()
    rounded_rect(ctx, 18 * s, 40 * s, 54 * s, 40 * s, 8 * s)
    paint(ctx, (250, 200, 60), line=5)
    circle(ctx, 45 * s, 58 * s, 6 * s)
    paint(ctx, INK, line=0)


def sleeping_lion(ctx, w, h):
    """The lion curled up asleep on a cushion, with three Zs."""
    fur, mane, cream = (250, 196, 80), (232, 122, 40), (255, 236, 196)
    ellipse(ctx, w * 0.5, h * 0.86, w * 0.42, h * 0.1)
    paint(ctx, (150, 120, 210), line=6)
    ellipse(ctx, w * 0.58, h * 0.7, w * 0.26, h * 0.16)   # body
    paint(ctx, fur, line=6)
    ctx.move_to(w * 0.82, h * 0.72)                        # tail
    ctx.curve_to(w * 0.95, h * 0.7, w * 0.95, h * 0.56, w * 0.86, h * 0.55)
    set_colour(ctx, INK)
    ctx.set_line_width(12)
    ctx.stroke_preserve()
    set_colour(ctx, fur)
    ctx.set_line_width(6)
    ctx.stroke()
    circle(ctx, w * 0.86, h * 0.55, 12)
    paint(ctx, mane, line=5)
    cx, cy = w * 0.32, h * 0.6                             # head
    for k in range(14):
        a = 2 * math.pi * k / 14
        circle(ctx, cx + math.cos(a) * h * 0.19, cy + math.sin(a) * h * 0.19, h * 0.08)
        paint(ctx, mane, line=5)
    circle(ctx, cx, cy, h * 0.19)
    paint(ctx, fur, line=6)
    ellipse(ctx, cx, cy + h * 0.07, h * 0.09, h * 0.06)
    paint(ctx, cream, line=0)
    ctx.set_line_cap(1)
    for ex in (-1, 1):                                     # closed eyes
        ctx.new_path()
        ctx.arc(cx + ex * h * 0.075, cy - h * 0.02, h * 0.035, 0.2, math.pi - 0.2)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
    circle(ctx, cx, cy + h * 0.045, h * 0.022)
    paint(ctx, INK, line=0)
    for i, (zx, zy, zs) in enumerate(((0.55, 0.36, 40), (0.66, 0.22, 54), (0.8, 0.08, 68))):
        text(ctx, "Z", w * zx, h * zy + zs / 2, zs, fill=(120, 150, 230), ink=(255, 255, 255),
             line=3)


def easel(ctx, w, h):
    """An empty easel: the picture show before any picture is finished."""
    set_colour(ctx, INK)
    ctx.set_line_width(14)
    ctx.set_line_cap(1)
    for x1, x2 in ((w * 0.3, w * 0.2), (w * 0.7, w * 0.8)):
        ctx.move_to(x1, h * 0.3)
        ctx.line_to(x2, h * 0.95)
    ctx.stroke()
    rounded_rect(ctx, w * 0.12, h * 0.08, w * 0.76, h * 0.6, 10)
    paint(ctx, (255, 255, 255), line=7)
    for k, c in enumerate(((248, 55, 50), (236, 200, 14), (30, 150, 230))):
        circle(ctx, w * (0.32 + 0.18 * k), h * 0.38, w * 0.06)
        paint(ctx, lighter(c, 0.4), line=0)


def declare():
    add_frame(PICS, "cp_panel.png", 1000, 600, panel)
    add_frame(PICS, "cp_button.png", 300, 100, button)
    add_frame(PICS, "cp_choice.png", 200, 200, button)
    for d in range(10):
        add_frame(PICS, f"cp_digit{d}.png", 80, 120, digit, d=d)
    add_frame(PICS, "cp_close.png", 100, 100, close_button)
    add_frame(PICS, "cp_track.png", 520, 36, slider_track)
    add_frame(PICS, "cp_knob.png", 72, 72, slider_knob)
    add_frame(PICS, "cp_speaker_on.png", 110, 110, speaker, on=True)
    add_frame(PICS, "cp_speaker_off.png", 110, 110, speaker, on=False)
    add_frame(PICS, "cp_bar.png", 16, 16, bar)
    add_frame(PICS, "cp_arrow_left.png", 150, 150, arrow, direction="left")
    add_frame(PICS, "cp_arrow_right.png", 150, 150, arrow, direction="right")
    add_frame(PICS, "cp_home.png", 120, 120, home)
    add_frame(PICS, "cp_lock.png", 90, 90, lock)
    add_frame(PICS, "cp_lion_sleep.png", 520, 380, sleeping_lion)
    add_frame(PICS, "cp_easel.png", 360, 320, easel)
    for lang, atlas in WORDS.items():
        i = 0 if lang == "en" else 1
        for key, row in TEXTS.items():
            w, h, size = STYLES[row[2]]
            draw = tap_words if key == "gate_tap" else words
            add_frame(atlas, f"cw_{key}{SUFFIX[lang]}.png", w, h, draw, s=row[i], size=size)
        for key, row in UNITS.items():
            w, h, size = STYLES["unit"]
            add_frame(atlas, f"cw_{key}{SUFFIX[lang]}.png", w, h, words, s=row[i], size=size)
        for code, name in LANGUAGES.items():
            add_frame(atlas, f"cw_lang_{code}{SUFFIX[lang]}.png", 240, 72, language_name,
                      s=name, size=44, latin=code != "zh")
        for n in NUMBERS:
            s = english_number(n) if lang == "en" else chinese_number(n)
            add_frame(atlas, f"cw_n{n}{SUFFIX[lang]}.png", 340, 90, number_word, s=s, size=64)
    # Every language serves the frame names of the sides it may stand on and is not the own
    # language of (English's own frames are the first side's, Chinese's the second's).
    for code in NUMBER_WORDS:
        suffixes = [suffix for suffix, own in (("", "en"), ("_ch", "zh")) if own != code]
        for key, (w, h, size, s) in texts_of(code).items():
            # the drawing by name: a picture's parameters are part of its content hash
            draw = "tap" if key == "gate_tap" else "number" if key in NUMBER_KEYS else "words"
            path = f"locale/{code}/corner/cw_{key}.png"
            add_file(path, w, h, lettered, draw=draw, s=s, size=size, latin=code in OTHER)
            for suffix in suffixes:
                locale_names.serve(code, f"cw_{key}{suffix}.png", path)


def texts_of(code):
    """key -> (frame width, height, letter size, words) of every text of the pages in the
    language `code`, the number words keyed "n<NN>" (the language names are not listed: they
    are the same in every language)."""
    out = {}
    i = {"en": 0, "zh": 1}.get(code)
    for key, row in TEXTS.items():
        w, h, size = STYLES[row[2]]
        out[key] = (w, h, size, row[i] if i is not None else TRANSLATED[key][OTHER.index(code)])
    for key, row in UNITS.items():
        w, h, size = STYLES["unit"]
        out[key] = (w, h, size, row[i] if i is not None else TRANSLATED[key][OTHER.index(code)])
    for n in NUMBERS:
        out[f"n{n}"] = (340, 90, 64, NUMBER_WORDS[code](n))
    return out


def lettered(ctx, w, h, draw, s, size, latin):
    """A text of the pages drawn as `draw` says ("tap", "number" or "words"); Latin and
    Cyrillic letters in the face that has every accent."""
    draw = {"tap": tap_words, "number": number_word, "words": words}[draw]
    if latin:
        with typeface(LATIN_FONT):
            draw(ctx, w, h, s, size)
    else:
        draw(ctx, w, h, s, size)


declare()
