#include "frame/SpokenText.h"

#include "audio/AudioEngine.h"

namespace spoken {

const std::vector<Line>& english() {
    static const std::vector<Line> lines = {
        {"Count_1.mp3", "One!"},
        {"Count_2.mp3", "Two!"},
        {"Count_3.mp3", "Three!"},
        {"Count_4.mp3", "Four!"},
        {"Count_5.mp3", "Five!"},
        {"Count_6.mp3", "Six!"},
        {"Count_7.mp3", "Seven!"},
        {"Count_8.mp3", "Eight!"},
        {"Count_9.mp3", "Nine!"},
        {"Count_10.mp3", "Ten!"},
        {"Fantastic!.mp3", "Fantastic!"},
        {"good.mp3", "Good job!"},
        {"I like it.mp3", "I like it!"},
        {"nice.mp3", "Nice!"},
        {"nice1.mp3", "Well done!"},
        {"ohwow.mp3", "Oh, wow!"},
        {"Perfect.mp3", "Perfect!"},
        {"say_wagon.mp3", "Touch a wagon: one, two or three!"},
        {"say_train.mp3", "Drag a colour onto each wagon!"},
        {"say_count.mp3", "Count the toys! Touch each one."},
        {"say_smaller.mp3", "Touch the smaller toy!"},
        {"say_bigger.mp3", "Touch the bigger toy!"},
        {"say_pairs.mp3", "Drag each picture to its shadow!"},
        {"say_board.mp3", "Put a toy on the board!"},
        {"say_jigsaw.mp3", "Drag the pieces to make the toy!"},
        {"say_colour_1.mp3", "Touch the blue pencil!"},
        {"say_colour_2.mp3", "Touch the blue shoes!"},
        {"say_colour_3.mp3", "Touch the green pencil!"},
        {"say_colour_4.mp3", "Touch the orange pencil!"},
        {"say_colour_5.mp3", "Touch the pink shoes!"},
        {"say_colour_6.mp3", "Touch the purple shoes!"},
        {"say_colour_7.mp3", "Touch the red shoes!"},
        {"say_colour_8.mp3", "Touch the yellow pencil!"},
        {"say_shape_1.mp3", "Touch the cube!"},
        {"say_shape_2.mp3", "Touch the diamond!"},
        {"say_shape_3.mp3", "Touch the heart!"},
        {"say_shape_4.mp3", "Touch the octagon!"},
        {"say_shape_5.mp3", "Touch the oval!"},
        {"say_shape_6.mp3", "Touch the circle!"},
        {"say_shape_7.mp3", "Touch the rectangle!"},
        {"say_shape_8.mp3", "Touch the pentagon!"},
        {"say_shape_9.mp3", "Touch the star!"},
        {"say_letter_1.mp3", "Which toy starts with C? Kuh!"},
        {"say_letter_2.mp3", "Which toy starts with F? Fff!"},
        {"say_letter_3.mp3", "Which toy starts with H? Huh!"},
        {"say_letter_4.mp3", "Which toy starts with P? Puh!"},
        {"say_letter_5.mp3", "Which toy starts with R? Rrr!"},
        {"say_letter_6.mp3", "Which toy starts with S? Sss!"},
        {"say_letter_7.mp3", "Which toy starts with T? Tuh!"},
        {"found_count_1.mp3", "One toy!"},
        {"found_count_2.mp3", "Two toys!"},
        {"found_count_3.mp3", "Three toys!"},
        {"found_count_4.mp3", "Four toys!"},
        {"found_count_5.mp3", "Five toys!"},
        {"found_count_6.mp3", "Six toys!"},
        {"found_count_7.mp3", "Seven toys!"},
        {"found_count_8.mp3", "Eight toys!"},
        {"found_count_9.mp3", "Nine toys!"},
        {"found_count_10.mp3", "Ten toys!"},
        {"found_colour_1.mp3", "The blue pencil!"},
        {"found_colour_2.mp3", "The blue shoes!"},
        {"found_colour_3.mp3", "The green pencil!"},
        {"found_colour_4.mp3", "The orange pencil!"},
        {"found_colour_5.mp3", "The pink shoes!"},
        {"found_colour_6.mp3", "The purple shoes!"},
        {"found_colour_7.mp3", "The red shoes!"},
        {"found_colour_8.mp3", "The yellow pencil!"},
        {"found_shape_1.mp3", "The cube!"},
        {"found_shape_2.mp3", "The diamond!"},
        {"found_shape_3.mp3", "The heart!"},
        {"found_shape_4.mp3", "The octagon!"},
        {"found_shape_5.mp3", "The oval!"},
        {"found_shape_6.mp3", "The circle!"},
        {"found_shape_7.mp3", "The rectangle!"},
        {"found_shape_8.mp3", "The pentagon!"},
        {"found_shape_9.mp3", "The star!"},
        {"found_letter_1.mp3", "C is for car!"},
        {"found_letter_2.mp3", "F is for fish!"},
        {"found_letter_3.mp3", "H is for helicopter!"},
        {"found_letter_4.mp3", "P is for plane!"},
        {"found_letter_5.mp3", "R is for rocket!"},
        {"found_letter_6.mp3", "S is for ship!"},
        {"found_letter_7.mp3", "T is for teddy!"},
    };
    return lines;
}

std::string wordsOf(const std::string& file) {
    for (const Line& line : english())
        if (file == line.file) return line.words;
    return {};
}

unsigned say(const std::string& file) {
    return bw::AudioEngine::getInstance()->playSpeech(file.c_str());
}

}  // namespace spoken
