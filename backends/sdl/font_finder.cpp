/*
 * Asks fontconfig for a regular face in up to three steps of falling preference, then for a bold
 * face of the family it found. A request is built as a pattern, match resolves it and copies the
 * answer into a FontFile, and findJapaneseFonts decides whether to accept it. That check matters
 * because fontconfig answers with its nearest font, which may lack what was asked for.
 */
#include "sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace escape {

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// A request for a font: of family (any when empty), bold or not, covering Japanese or not.
Pattern request(const std::string& family, bool bold, bool japanese) {
  Pattern p(FcPatternCreate());
  if (!p) return p;
  if (!family.empty()) FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (bold) FcPatternAddInteger(p.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
  if (japanese) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(p.get(), FC_LANG, langs);
    // The pattern holds its own copy of the set, so this one must be freed here.
    FcLangSetDestroy(langs);
  }
  return p;
}

// The font fontconfig picks for want.
std::optional<FontFile> match(FcConfig* config, Pattern want) {
  if (!want) return std::nullopt;
  // Fontconfig requires both substitutions, in this order, before FcFontMatch.
  FcConfigSubstitute(config, want.get(), FcMatchPattern);
  FcDefaultSubstitute(want.get());
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(config, want.get(), &result));
  if (!font) return std::nullopt;
  // The strings read here belong to font and die with it, hence the copies in f.
  FcChar8* file = nullptr;
  // A font without a file is useless, while the other properties may be missing and then keep
  // their defaults.
  if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  FontFile f;
  f.path = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font.get(), FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
  FcChar8* family = nullptr;
  if (FcPatternGetString(font.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
    f.family = reinterpret_cast<const char*>(family);
  FcLangSet* langs = nullptr;
  // Japanese listed for a different territory still counts; only a different language does not.
  if (FcPatternGetLangSet(font.get(), FC_LANG, 0, &langs) == FcResultMatch && langs)
    f.coversJapanese = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetInteger(font.get(), FC_WEIGHT, 0, &weight) == FcResultMatch) f.bold = weight >= FC_WEIGHT_BOLD;
  return f;
}

}  // namespace

FontFaces findJapaneseFonts(const Report& report) {
  // This configuration is the function's own, so the deleter must free it.
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) {
    if (report) report("fontconfig cannot load its configuration: texts are not drawn");
    return {};
  }
  FontFaces faces;
  struct Choice {
    const char* family;
    bool japanese;
  };
  // The first acceptable answer wins. A substitute for the named family is accepted too, provided
  // it covers Japanese; only the last request does without that.
  for (Choice c : {Choice{"Noto Sans CJK JP", true}, Choice{"", true}, Choice{"", false}}) {
    auto f = match(config.get(), request(c.family, false, c.japanese));
    if (f && (f->coversJapanese || !c.japanese)) {
      faces.regular = f;
      break;
    }
  }
  if (!faces.regular) {
    if (report) report("fontconfig offers no font: texts are not drawn");
    return faces;
  }
  if (!faces.regular->coversJapanese && report)
    report("no font covers Japanese (install fonts-noto-cjk); texts use " + faces.regular->family + " (" +
           faces.regular->path + ")");
  // The nearest match may be no bolder or may cover other scripts, so both are checked; otherwise
  // bold stays empty.
  if (auto b = match(config.get(), request(faces.regular->family, true, faces.regular->coversJapanese));
      b && b->bold && b->coversJapanese == faces.regular->coversJapanese)
    faces.bold = b;
  return faces;
}

}  // namespace escape
