/*
 * Runs the choice of the listing's font: it offers only installed faces that pass a pitch check,
 * and redraws a sample line as the face or size text changes. The constructor gathers those faces
 * once into faces_, and accept later checks the entered face against that same list. result_
 * starts as the caller's font and takes a new face and height only when accept succeeds, so weight
 * and italic pass through unchanged.
 */
#include "view/qt/custom_font_dialog.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRawFont>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/font_family.h"
#include "view/font_choice.h"

namespace pelmoraw {

namespace {

// Measured at a size large enough that rounding does not hide a difference.
constexpr int kMeasurePixels = 40;

bool IsListingFace(const QString& family) {
    if (IsVerticalFace(family.toStdString()) || QFontDatabase::isPrivateFamily(family))
        return false;
    QFont font(family);
    font.setPixelSize(kMeasurePixels);
    font.setKerning(false);
    // Without this Qt may fill missing glyphs from other fonts, and the advances measured would be
    // theirs.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    const QFontMetricsF fm(font);
    FaceAdvances advances;
    // Narrow and wide letters, a space, a digit and a full stop together, so a proportional face
    // gives itself away by unequal advances.
    for (QChar c : QStringLiteral("Mi W1.")) advances.HalfWidth.push_back(fm.horizontalAdvance(c));
    for (QChar c : QString::fromUtf8("漢あアＡ")) {
        // A glyph borrowed from another face says nothing about this one.
        if (!raw.isValid() || !raw.supportsCharacter(c)) return false;
        advances.FullWidth.push_back(fm.horizontalAdvance(c));
    }
    return HasListingPitch(advances);
}

QString StyleName(const ViewFont& font) {
    // Weights from 600 up are named bold, so 700 is bold and 500 is not.
    const bool bold = font.Weight >= 600;
    if (bold && font.Italic) return QString::fromUtf8("太字 斜体");
    if (bold) return QString::fromUtf8("太字");
    if (font.Italic) return QString::fromUtf8("斜体");
    return QString::fromUtf8("標準");
}

}  // namespace

QStringList CCustomFontDialog::ListingFaces() {
    QStringList faces;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
        if (IsListingFace(family)) faces << family;
    return faces;
}

CCustomFontDialog::CCustomFontDialog(const ViewFont& initial, const QString& shownFace, int dpi,
                                     QWidget* parent)
    : QDialog(parent), faces_(ListingFaces()), result_(initial), dpi_(dpi) {
    built_ = platform::BuildDialog(*this, FontDialogTemplate());
    auto* face = built_.Get<platform::SimpleCombo>(font_dialog::kFace);
    auto* style = built_.Get<platform::SimpleCombo>(font_dialog::kStyle);
    auto* size = built_.Get<platform::SimpleCombo>(font_dialog::kSize);
    face->SetItems(faces_);
    face->Select(shownFace);
    // The current style is the sole entry, which leaves nothing else to pick from the list.
    style->SetItems({StyleName(initial)});
    style->Select(StyleName(initial));
    QStringList sizes;
    for (int p : FontSizeChoices()) sizes << QString::number(p);
    size->SetItems(sizes);
    size->Select(QString::number(PointsFromHeight(initial.Height, dpi_)));
    // Connected only after the initial selections, so filling the boxes does not redraw the
    // sample; the call below draws the first one.
    connect(face, &platform::SimpleCombo::textChanged, this, &CCustomFontDialog::UpdateSample);
    connect(size, &platform::SimpleCombo::textChanged, this, &CCustomFontDialog::UpdateSample);
    UpdateSample();
}

void CCustomFontDialog::UpdateSample() {
    auto* sample = built_.Get<QLabel>(font_dialog::kSample);
    const QString face = built_.Get<platform::SimpleCombo>(font_dialog::kFace)->Text();
    const int points = built_.Get<platform::SimpleCombo>(font_dialog::kSize)->Text().toInt();
    QFont font(face);
    // Text that is not a number reads as 0 and is clamped to the smallest size, so a half-typed
    // size still gives a sample. Heights are negative for character sizes, hence the minus sign,
    // and a pixel size must be above zero.
    font.setPixelSize(
        std::max(1, -HeightFromPoints(std::clamp(points, kMinFontPoints, kMaxFontPoints), dpi_)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(result_.Weight, 1, 1000)));
    font.setItalic(result_.Italic != 0);
    sample->setFont(font);
    sample->setAlignment(Qt::AlignCenter);
    sample->setText(QString::fromUtf8(FontSampleText()));
}

void CCustomFontDialog::accept() {
    auto* face = built_.Get<platform::SimpleCombo>(font_dialog::kFace);
    auto* size = built_.Get<platform::SimpleCombo>(font_dialog::kSize);
    std::vector<std::string> faces;
    for (const QString& f : faces_) faces.push_back(f.toStdString());
    // A face typed by another of its names (its English one under a
    // Japanese locale) is the listed face.
    const QString installed = platform::InstalledFamily(face->Text());
    // A face that is not listed keeps its typed text, and the check below judges it as entered.
    std::string chosen = (faces_.contains(installed) ? installed : face->Text()).toStdString();
    int points = 0;
    const FontChoiceError error =
        CheckFontChoice(chosen, faces, size->Text().toStdString(), points);
    // Returning before QDialog::accept keeps the dialog open with result_ untouched. Errors other
    // than an unknown face lead back to the size field.
    if (error != FontChoiceError::None) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(FontChoiceMessage(error)));
        QLineEdit* field = error == FontChoiceError::UnknownFace ? face->Edit() : size->Edit();
        field->setFocus();
        field->selectAll();
        return;
    }
    result_.FaceName = FitFaceName(chosen);
    result_.Height = HeightFromPoints(points, dpi_);
    QDialog::accept();
}

}  // namespace pelmoraw
