#pragma once

#include <string>

namespace mirnavo {

// The ten fields of the window, by role.
enum class Field {
  Edit1,   // fuel unit price, shared by both rows
  Edit2,   // row 1 distance
  Edit3,   // row 2 distance
  Edit4,   // row 1 average fuel economy
  Edit5,   // row 2 average fuel economy
  Edit6,   // row 1 fuel used
  Edit7,   // row 2 fuel used
  Edit8,   // row 1 fuel cost
  Edit9,   // row 2 fuel cost
  Edit10,  // fuel cost difference, without sign
};

// What Recalculate sees of the window: ten UTF-8 texts. A read returns exactly the text last
// written to that field, by the user or by Recalculate.
class FieldTexts {
 public:
  virtual ~FieldTexts() = default;
  virtual std::string ReadText(Field field) const = 0;
  virtual void WriteText(Field field, const std::string& text) = 0;
};

// Recomputes the five output fields from the five input fields. A row runs only when its
// unit price, distance and economy are all filled in (none is the text "0"); results are
// rounded half up to two decimals by adding 0.005 and cutting the text. Every intermediate
// value passes through its field's text. A failure (a class derived from Exception) leaves
// at the step that meets it: fields written before it keep their new texts, the others their
// old ones.
void Recalculate(FieldTexts& fields);

// Rewrites the result fields (Edit6 to Edit10) from the decimal separator `from` to `to`: the
// first `from` in each becomes `to`. Results are only ever written by Recalculate, with the
// separator in force, so this is how they would have been written under the new one.
void RewriteResultSeparators(FieldTexts& fields, char from, char to);

// What a shell does when the system announces new locale settings: rereads the number format
// and, where the decimal separator changed, rewrites the window's results with the new one.
// Otherwise a row that is skipped afterwards keeps a cost in the old separator, which the next
// difference reads with the new one and fails on. window: null before the window exists.
void RereadNumberFormat(FieldTexts* window);

}  // namespace mirnavo
