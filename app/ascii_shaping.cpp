/*
 * Decides whether a font can draw printable ASCII without the shaper, by having HarfBuzz inspect
 * the font's tables, which Qt supplies. Cheap refusals come first: an invalid font, a missing
 * character, positioning or AAT tables. Then the input glyphs of the default substitutions are
 * gathered and compared with the ASCII glyphs.
 */
#include "ascii_shaping.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>
#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <memory>

namespace {

// The face's tables as HarfBuzz asks for them, read through Qt, which found the face.
hb_blob_t* TableOf(hb_face_t* /*face*/, hb_tag_t tag, void* raw_font) {
  // HarfBuzz uses tag 0 to ask for the whole font file rather than one table; an empty blob
  // declines that.
  if (tag == 0) return hb_blob_get_empty();
  char name[5] = {};
  hb_tag_to_string(tag, name);
  // The blob points into this array without copying it, so the array lives on the heap until
  // HarfBuzz destroys the blob and runs the callback.
  auto* table = new QByteArray(static_cast<const QRawFont*>(raw_font)->fontTable(name));
  return hb_blob_create(table->constData(), static_cast<unsigned>(table->size()),
                        HB_MEMORY_MODE_READONLY, table,
                        [](void* data) { delete static_cast<QByteArray*>(data); });
}

template <typename T, void (*Destroy)(T*)>
struct HbDeleter {
  void operator()(T* object) const { Destroy(object); }
};
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using Set = std::unique_ptr<hb_set_t, HbDeleter<hb_set_t, hb_set_destroy>>;

// The substitution features that shapers apply to horizontal left-to-right text by default.
constexpr hb_tag_t kDefaultFeatures[] = {
    HB_TAG('c', 'c', 'm', 'p'), HB_TAG('l', 'o', 'c', 'l'), HB_TAG('r', 'l', 'i', 'g'),
    HB_TAG('r', 'c', 'l', 't'), HB_TAG('c', 'a', 'l', 't'), HB_TAG('c', 'l', 'i', 'g'),
    HB_TAG('l', 'i', 'g', 'a'), HB_TAG('r', 'v', 'r', 'n'), HB_TAG('l', 't', 'r', 'a'),
    HB_TAG('l', 't', 'r', 'm'), HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'),
    HB_TAG('d', 'n', 'o', 'm'), HB_TAG('r', 'a', 'n', 'd'), HB_TAG_NONE};

}  // namespace

bool AsciiNeedsNoShaping(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return false;
  QString ascii;
  for (char c = ' '; c <= '~'; ++c) ascii.append(QLatin1Char(c));
  for (const QChar c : ascii)
    if (!raw.supportsCharacter(c)) return false;

  // The face keeps a pointer to raw, which is declared earlier and so outlives it.
  const Face face(hb_face_create_for_tables(TableOf, const_cast<QRawFont*>(&raw), nullptr));
  if (hb_ot_layout_has_positioning(face.get()) || hb_aat_layout_has_positioning(face.get()) ||
      hb_aat_layout_has_substitution(face.get()) || !raw.fontTable("kern").isEmpty())
    return false;

  const Set lookups(hb_set_create());
  // The null script and language lists mean no restriction, so lookups for every script and
  // language count.
  hb_ot_layout_collect_lookups(face.get(), HB_OT_TAG_GSUB, nullptr, nullptr, kDefaultFeatures,
                               lookups.get());
  const Set input(hb_set_create());
  hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
  while (hb_set_next(lookups.get(), &lookup))
    hb_ot_layout_lookup_collect_glyphs(face.get(), HB_OT_TAG_GSUB, lookup, nullptr, input.get(),
                                       nullptr, nullptr);
  // One shared glyph is enough to refuse, even if its substitution needs neighbours: a ligature of
  // f and i puts f in the set.
  for (const quint32 glyph : raw.glyphIndexesForString(ascii))
    if (hb_set_has(input.get(), glyph)) return false;
  return true;
}
