// What the listing font may be: a face whose half-width characters fill one
// cell and whose full-width characters fill exactly two, in the listing's
// character set, not a vertical face, at 1 to 17 points. Plain rules, so the
// font dialog and the tests share them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"

namespace pelmoraw {

inline constexpr int kMinFontPoints = 1;
inline constexpr int kMaxFontPoints = 17;

// Advances of a face at one size, in pixels (fractions allowed).
struct FaceAdvances {
    std::vector<double> HalfWidth;  // several single-byte characters
    std::vector<double> FullWidth;  // several double-byte characters
};

// One cell for every half-width character, exactly two for every
// full-width one. Duospaced Japanese faces pass although they do not call
// themselves fixed-pitch; proportional faces fail.
[[nodiscard]] bool HasListingPitch(const FaceAdvances& advances);

// Faces whose names start with "@" are set vertically.
[[nodiscard]] bool IsVerticalFace(std::string_view name);

// The stored height (negative: the character height in pixels) for a size
// in points at dpi, and back, rounded as the platform's font dialog does.
[[nodiscard]] int HeightFromPoints(int points, int dpi);
[[nodiscard]] int PointsFromHeight(int height, int dpi);

// The sizes the font dialog offers.
[[nodiscard]] std::vector<int> FontSizeChoices();

// The font dialog, template 1543 ("ﾌｫﾝﾄの指定"): only a face and a size can
// be chosen; the style controls are disabled and the effects, colour, apply
// and help controls are not shown.
namespace font_dialog {
inline constexpr int kFaceLabel = 1088;
inline constexpr int kFace = 1136;
inline constexpr int kStyleLabel = 1089;
inline constexpr int kStyle = 1137;
inline constexpr int kSizeLabel = 1090;
inline constexpr int kSize = 1138;
inline constexpr int kSample = 1093;
}  // namespace font_dialog
[[nodiscard]] const platform::DialogTemplate& FontDialogTemplate();
// What the sample shows: the letters and kana of the listing's script.
[[nodiscard]] const char* FontSampleText();

enum class FontChoiceError { None, UnknownFace, SizeOutOfRange };
// Checks what the dialog holds on OK: the face must be one of faces (letter
// case aside) and the size a whole number of points in range. Sets face to
// the listed spelling and points to the size when they are good.
[[nodiscard]] FontChoiceError CheckFontChoice(std::string& face,
                                              const std::vector<std::string>& faces,
                                              std::string_view sizeText, int& points);
// The dialog's message for an error (UTF-8).
[[nodiscard]] const char* FontChoiceMessage(FontChoiceError error);

}  // namespace pelmoraw
