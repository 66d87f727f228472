/*
 * Holds the rules for the listing's font, the layout of its dialog and the check made on OK. Sizes
 * pass between points and negative pixel heights through HeightFromPoints and PointsFromHeight.
 * CheckFontChoice tests the face before the size and writes its results only when both are good;
 * FontChoiceMessage turns a failure into the text to show. Nothing here keeps changing state, so
 * the functions can be called in any order.
 */
#include "view/font_choice.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <span>

namespace pelmoraw {

namespace {
// Advances come from hinted, scaled outlines: allow for rounding.
constexpr double kAdvanceTolerance = 0.05;

bool Near(double a, double b) { return std::fabs(a - b) <= kAdvanceTolerance; }
}  // namespace

// The first half-width advance sets the cell and the others are held against it. With a cell of
// 20, a full-width advance of 40.03 passes and 40.1 fails. An empty list or a cell of zero or less
// fails, since nothing could be judged.
bool HasListingPitch(const FaceAdvances& advances) {
    if (advances.HalfWidth.empty() || advances.FullWidth.empty()) return false;
    const double cell = advances.HalfWidth.front();
    if (cell <= 0) return false;
    for (double a : advances.HalfWidth)
        if (!Near(a, cell)) return false;
    for (double a : advances.FullWidth)
        if (!Near(a, 2 * cell)) return false;
    return true;
}

bool IsVerticalFace(std::string_view name) { return !name.empty() && name.front() == '@'; }

// At 96 dpi, 10 points give 13.33 pixels, stored as -13; PointsFromHeight turns that into 9.75 and
// rounds it back to 10.
int HeightFromPoints(int points, int dpi) {
    // -MulDiv(points, dpi, 72): rounded half away from zero.
    return -static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

// The sign is dropped, so positive heights are converted too. The 0 returned for an unusable dpi
// lies below kMinFontPoints and matches no offered size.
int PointsFromHeight(int height, int dpi) {
    if (dpi <= 0) return 0;
    return static_cast<int>(std::lround(std::abs(static_cast<double>(height)) * 72.0 / dpi));
}

std::vector<int> FontSizeChoices() {
    std::vector<int> sizes;
    for (int p = kMinFontPoints; p <= kMaxFontPoints; ++p) sizes.push_back(p);
    return sizes;
}

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kCentered;
using platform::kDisabled;
using platform::kHidden;
using namespace font_dialog;

// Entries with a null text are either filled by the dialog at run time or stay hidden. Their
// numbers must agree with the font_dialog constants, by which the dialog looks its controls up.
constexpr ControlTemplate kFontControls[] = {
    {kFaceLabel, ControlKind::Label, "ﾌｫﾝﾄ名(&F):", 7, 7, 98, 9},
    {kFace, ControlKind::ComboBox, nullptr, 7, 17, 98, 76},
    {kStyleLabel, ControlKind::Label, "ｽﾀｲﾙ(&Y):", 110, 7, 60, 9, kDisabled},
    {kStyle, ControlKind::ComboBox, nullptr, 110, 17, 60, 76, kDisabled},
    {kSizeLabel, ControlKind::Label, "ｻｲｽﾞ(&S):", 175, 7, 32, 9},
    {kSize, ControlKind::ComboBox, nullptr, 175, 17, 32, 76},
    {platform::kIdOk, ControlKind::DefaultButton, "OK", 214, 17, 50, 14},
    {platform::kIdCancel, ControlKind::Button, "ｷｬﾝｾﾙ", 214, 34, 50, 14},
    {1026, ControlKind::Button, "適用(&A)", 214, 51, 50, 14, kHidden},
    {1038, ControlKind::Button, "ﾍﾙﾌﾟ(&H)", 214, 68, 50, 14, kHidden},
    // Shown only with options the listing's font never asks for.
    {1072, ControlKind::GroupBox, "文字飾り", 7, 98, 98, 43, kHidden},
    {1040, ControlKind::CheckBox, "取り消し線(&K)", 13, 108, 60, 10, kHidden},
    {1041, ControlKind::CheckBox, "下線(&U)", 13, 118, 60, 10, kHidden},
    {1091, ControlKind::Label, "色(&C):", 13, 129, 30, 9, kHidden},
    {1139, ControlKind::ListBox, nullptr, 40, 128, 60, 10, kHidden},
    {1073, ControlKind::GroupBox, "ｻﾝﾌﾟﾙ", 110, 98, 97, 43},
    {kSample, ControlKind::Label, nullptr, 116, 110, 85, 26, kCentered},
    {1092, ControlKind::Label, "AaBbYyZz", 116, 110, 85, 26, kHidden},
};

constexpr platform::DialogTemplate kFontDialog{
    1543, "ﾌｫﾝﾄの指定", platform::kDialogFontFace, platform::kDialogFontPoints, 271,
    148,  kFontControls};

// Folds case for ASCII letters only. Bytes from 0x80 up must be identical, so the parts of a
// multi-byte UTF-8 character are never folded singly: "ipamincho" matches "IPAMincho", while kana
// must match exactly.
bool SameFace(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && (x >= 0x80 || y >= 0x80 || std::tolower(x) != std::tolower(y))) return false;
    }
    return true;
}

}  // namespace

// The template and its control table have static storage, so the reference stays valid for the
// whole run.
const platform::DialogTemplate& FontDialogTemplate() { return kFontDialog; }

const char* FontSampleText() { return "Aaあぁアァ亜宇"; }

// face is both input and output: it arrives as typed and leaves in the listed spelling. On an
// error neither face nor points is touched.
FontChoiceError CheckFontChoice(std::string& face, const std::vector<std::string>& faces,
                                std::string_view sizeText, int& points) {
    const std::string* listed = nullptr;
    for (const std::string& f : faces) {
        if (SameFace(f, face)) {
            listed = &f;
            break;
        }
    }
    if (!listed) return FontChoiceError::UnknownFace;
    while (!sizeText.empty() && sizeText.front() == ' ') sizeText.remove_prefix(1);
    while (!sizeText.empty() && sizeText.back() == ' ') sizeText.remove_suffix(1);
    // Three characters at most keep the value below 1000, so the sum cannot overflow. Leading
    // zeros are allowed: "012" gives 12.
    if (sizeText.empty() || sizeText.size() > 3) return FontChoiceError::SizeOutOfRange;
    int value = 0;
    for (char ch : sizeText) {
        // Signs, decimal points and inner spaces are refused, so "9.5" is an error and is not cut
        // to 9.
        if (ch < '0' || ch > '9') return FontChoiceError::SizeOutOfRange;
        value = value * 10 + (ch - '0');
    }
    if (value < kMinFontPoints || value > kMaxFontPoints) return FontChoiceError::SizeOutOfRange;
    face = *listed;
    points = value;
    return FontChoiceError::None;
}

const char* FontChoiceMessage(FontChoiceError error) {
    switch (error) {
        case FontChoiceError::UnknownFace:
            return "その名前のﾌｫﾝﾄはありません。ﾌｫﾝﾄの一覧からﾌｫﾝﾄを選んでください。";
        case FontChoiceError::SizeOutOfRange:
            return "ｻｲｽﾞは 1 から 17 ﾎﾟｲﾝﾄの間で指定してください。";
        case FontChoiceError::None: break;
    }
    return "";
}

}  // namespace pelmoraw
