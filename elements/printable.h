// Text from element files on its way to the user's terminal: a name in a file can hold
// any bytes, and an escape sequence printed as it stands would change the terminal.
#pragma once

#include <string>
#include <string_view>

namespace elements {

// `text` with every control byte (00h-1Fh, 7Fh), every C1 control character (U+0080 to
// U+009F) and every byte that is not part of well-formed UTF-8 written as \xHH.
// Printable ASCII and well-formed UTF-8 stay as they are.
std::string Printable(std::string_view text);

}  // namespace elements
