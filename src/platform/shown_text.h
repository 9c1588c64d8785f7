#pragma once
// A text of the program's own for a person that names the file system's paths, whose bytes are
// UTF-8 ("CLÉ", the label of a stick), beside what the data folder's files hold, whose bytes are
// 8-bit text (a platform's name in a session file's name, say). Each is read as what it is: every
// run of bytes that forms UTF-8 is read so, and any other byte as 8-bit text, so that neither is
// shown garbled ("CLÃ‰") in one text that holds both.

#include <QString>
#include <string_view>

namespace ty {

QString gsShown_Text(std::string_view sBytes);

} // namespace ty
