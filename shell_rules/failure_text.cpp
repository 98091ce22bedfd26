#include "failure_text.h"

namespace mirnavo {

std::string FailureText(std::string_view message) {
  std::string text(message);
  if (message.empty()) return text;
  // The last character is compared whole: step back over UTF-8 continuation bytes to its
  // first byte. Every character outside ASCII is above ".".
  std::size_t last = message.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(message[last]) & 0xC0) == 0x80) --last;
  if (static_cast<unsigned char>(message[last]) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

}  // namespace mirnavo
