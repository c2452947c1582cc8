#pragma once
// The words of the game's own error box.
#include <exception>
#include <string>

namespace bb {

// The message of error as the error box shows it. With the original texts, the error's own
// words, exactly as the original shows them; in a catalogue's language, the sentence of the
// texts table for each kind of error the player can meet there (a file that cannot be opened,
// a picture missing from the data, damaged data, no font, no display, no memory), and the
// error's own words for any other.
std::string ErrorBoxMessage(const std::exception& error);

}  // namespace bb
