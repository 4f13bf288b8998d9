"""The word information of the quiz unit (level 1, unit 2):
"DuzedaRevi2/res/pub_element/L1U2/images/l1_unit2Info.plist".

Each word names its object picture, its written word and board (frames of the unit atlas,
drawn in assets/pictures/quiz.py) and two sounds under the unit's folder: the spoken word
and the praise said after a right answer (voices from assets/text/sentences.toml). The
quiz asks words in the file's key order, which is the sorted order of the ids; its last
stage shows five different words at once, so the list holds at least five.
"""
from fwcontent.registry import ContentError, add_data

INFO = "DuzedaRevi2/res/pub_element/L1U2/images/l1_unit2Info.plist"

# word id -> object picture
WORDS = {
    "book": "Stationary_book.png",
    "bus": "pub_unit12_double_word.png",
    "car": "pub_unit12_car_word.png",
    "pencil": "Stationary_pencil.png",
    "pencilcase": "Stationary_pencilcase.png",
    "ruler": "Stationary_ruler.png",
    "scissors": "Stationary_scissors.png",
    "subway": "pub_unit12_subway_word.png",
}

if len(WORDS) < 5:
    raise ContentError("assets/data/quiz.py: the quiz needs at least five words")


def word_information():
    return {word: {"img": img,
                   "word_img": f"l1u2_word_{word}.png",
                   "word_board_img": "l1u2_word_board.png",
                   "audio1": f"audio/{word}.mp3",
                   "audio2": f"audio/{word}_yes.mp3"}
            for word, img in WORDS.items()}


add_data(INFO, word_information)
