#include "view/qt/pelmoraw_view.h"

#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/font_family.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/shell_open.h"
#include "view/char_marking.h"
#include "view/colour_role.h"
#include "view/file_list_jump.h"
#include "view/font_choice.h"
#include "view/qt/custom_font_dialog.h"
#include "view/row_text.h"
#include "view/view_commands.h"

namespace pelmoraw {

namespace {

// The auto-scroll period while a selection is dragged outside the rows.
constexpr int kDragScrollMs = 50;
// What the platform's font dialog reports when it has no face to offer.
constexpr int kNoFontsError = 0x2001;

QColor ToQColor(uint32_t colorref) {
    return QColor(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                  static_cast<int>((colorref >> 16) & 0xFF));
}

uint32_t ToColorRef(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The stored face where it is installed (by any of its names); otherwise a
// duospaced Japanese face of the same style, so one byte stays one cell.
QString ResolveFamily(const QString& stored) {
    if (const QString installed = platform::InstalledFamily(stored); !installed.isEmpty())
        return installed;
    const bool gothic = stored.contains(QStringLiteral("ゴシック")) ||
                        stored.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive);
    const QStringList candidates =
        gothic ? QStringList{QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho")}
               : QStringList{QStringLiteral("IPAMincho"), QStringLiteral("IPAGothic")};
    for (const QString& family : candidates) {
        if (const QString installed = platform::InstalledFamily(family); !installed.isEmpty())
            return installed;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// A 64-bit top row on an int scroll bar: identity while it fits, scaled beyond.
int RowToBar(int64_t row, int64_t maxTop) {
    if (maxTop <= INT_MAX) return static_cast<int>(row);
    return static_cast<int>(static_cast<long double>(row) * INT_MAX / maxTop);
}
int64_t BarToRow(int value, int64_t maxTop) {
    if (maxTop <= INT_MAX) return value;
    return static_cast<int64_t>(static_cast<long double>(value) * maxTop / INT_MAX);
}

}  // namespace

CPelmorawView::CPelmorawView(CPelmorawDoc& doc, ViewProfile& profile, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), profile_(profile) {
    settings_ = ReadViewSettings(profile_);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    listFont_ = MakeFont(settings_.Font);
    MeasureFont();

    ChooseColor = [this](uint32_t current) -> std::optional<uint32_t> {
        const QColor chosen = QColorDialog::getColor(ToQColor(current), window());
        if (!chosen.isValid()) return std::nullopt;
        return ToColorRef(chosen);
    };
    ChooseFont = [this](const ViewFont& current, int& errorCode) -> std::optional<ViewFont> {
        CCustomFontDialog dialog(current, QFontInfo(listFont_).family(), logicalDpiY(), window());
        if (dialog.Controls().Get<platform::SimpleCombo>(font_dialog::kFace)->List()->count() ==
            0) {
            errorCode = kNoFontsError;
            return std::nullopt;
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Result();
    };
    ShellOpen = [](const QString& target) { platform::ShellOpenFile(target); };
    ShowMessage = [this](const QString& text) {
        QMessageBox::information(window(), window()->windowTitle(), text);
    };
    OnUpdate();
}

CPelmorawView::~CPelmorawView() { WriteProfile(); }

void CPelmorawView::WriteProfile() { WriteViewSettings(profile_, settings_); }

int64_t CPelmorawView::RowCount() const { return doc_.Result.Listing.RowCount(); }

int CPelmorawView::SplitColumn() const { return doc_.Options.SplitColumn(); }

QFont CPelmorawView::MakeFont(const ViewFont& stored) {
    QFont font(ResolveFamily(FromUtf8(stored.FaceName)));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(stored.Weight == 0 ? 400 : stored.Weight, 1, 1000)));
    font.setItalic(stored.Italic != 0);
    // Negative: the character height; positive: the cell height, so take
    // the size whose ascent plus descent comes closest to it; 0: default.
    int pixels = stored.Height < 0 ? -stored.Height : (stored.Height == 0 ? 12 : stored.Height);
    pixels = std::clamp(pixels, 1, 2000);
    font.setPixelSize(pixels);
    if (stored.Height > 0) {
        const double cell = QFontMetricsF(font).height();
        if (cell > 0) {
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * pixels / cell))));
        }
    }
    return font;
}

void CPelmorawView::MeasureFont() {
    rawFont_ = QRawFont::fromFont(listFont_);
    // Judge the cells by advances: some duospaced faces do not report fixed
    // pitch. One byte is one cell, a double-byte character two.
    const QFontMetricsF fm(listFont_);
    const double half = fm.horizontalAdvance(QLatin1Char('M'));
    const double full = fm.horizontalAdvance(QChar(0x6F22));  // a full-width ideograph
    charWidth_ = std::max({1, static_cast<int>(std::ceil(half - 1e-6)),
                           static_cast<int>(std::ceil(full / 2 - 1e-6))});
    rowHeight_ =
        std::max(1, static_cast<int>(std::ceil(std::max(fm.height(), fm.lineSpacing()) - 1e-6)));
}

void CPelmorawView::SetColors(const ViewColors& colors) {
    settings_.Colors = colors;
    viewport()->update();
}

void CPelmorawView::SetFont(const ViewFont& font) {
    settings_.Font = font;
    settings_.Font.FaceName = FitFaceName(font.FaceName);
    listFont_ = MakeFont(settings_.Font);
    MeasureFont();
    // The lines per page follow the new font at once, so paging and the
    // painted rows agree with what the window shows.
    scroll_.PageRows = viewport()->height() / rowHeight_;
    UpdateScrollBars();
    viewport()->update();
}

void CPelmorawView::UpdateScrollBars() {
    syncingBars_ = true;
    const int64_t maxTop = std::max<int64_t>(MaxTopRow(RowCount(), scroll_.PageRows), 0);
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::min<int64_t>(maxTop, INT_MAX)));
    v->setSingleStep(1);
    v->setPageStep(std::max(1, scroll_.PageRows - 1));
    v->setValue(RowToBar(scroll_.TopRow, maxTop));
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, doc_.Result.Listing.DisplayWidth - scroll_.HScrollPage));
    h->setSingleStep(1);
    h->setPageStep(scroll_.HScrollPage);
    h->setValue(scroll_.HScrollPos);
    syncingBars_ = false;
}

void CPelmorawView::SyncVerticalBar() {
    syncingBars_ = true;
    const int64_t maxTop = std::max<int64_t>(MaxTopRow(RowCount(), scroll_.PageRows), 0);
    verticalScrollBar()->setValue(RowToBar(scroll_.TopRow, maxTop));
    syncingBars_ = false;
}

void CPelmorawView::OnUpdate() {
    scroll_.TopRow = 0;
    UpdateScrollBars();
    viewport()->update();
}

void CPelmorawView::ScrollTo(int64_t row) {
    const int64_t old = scroll_.TopRow;
    scroll_.TopRow = ClampTopRow(row, RowCount(), scroll_.PageRows);
    SyncVerticalBar();
    if (scroll_.TopRow != old) {
        MoveSelection(SelectOp::Refresh);
        viewport()->update();
    }
}

void CPelmorawView::HScrollTo(int64_t column) {
    const int old = scroll_.HScrollPos;
    scroll_.HScrollPos =
        ClampHScroll(column, doc_.Result.Listing.DisplayWidth, scroll_.HScrollPage);
    syncingBars_ = true;
    horizontalScrollBar()->setValue(scroll_.HScrollPos);
    syncingBars_ = false;
    if (scroll_.HScrollPos != old) viewport()->update();
}

void CPelmorawView::OnPageDown() { ScrollTo(scroll_.TopRow + scroll_.PageRows - 1); }
void CPelmorawView::OnPageUp() { ScrollTo(scroll_.TopRow - scroll_.PageRows + 1); }
void CPelmorawView::OnTop() { ScrollTo(0); }
void CPelmorawView::OnBottom() { ScrollTo(RowCount() + 1); }
void CPelmorawView::OnLineDown() { ScrollTo(scroll_.TopRow + 1); }
void CPelmorawView::OnLineUp() { ScrollTo(scroll_.TopRow - 1); }
void CPelmorawView::OnNextDifference() {
    ScrollTo(NextDifferenceRow(doc_.Result.Listing, scroll_.TopRow));
}
void CPelmorawView::OnPreviousDifference() {
    ScrollTo(PreviousDifferenceRow(doc_.Result.Listing, scroll_.TopRow));
}
void CPelmorawView::OnWheelScroll() { settings_.WheelScroll = !settings_.WheelScroll; }

void CPelmorawView::StepSelection(SelectOp op, int follow) {
    if (MoveSelection(op)) ScrollTo(scroll_.TopRow + follow);
    RedrawSelection(3);
}

void CPelmorawView::OnSelectUp() {
    // No band on screen: bring the anchor to just below the last whole line.
    if (sel_.SelBand.Top == -1) ScrollTo(sel_.SelAnchor - scroll_.PageRows + 1);
    RedrawSelection(1);
    StepSelection(SelectOp::AnchorUp, -1);
}

void CPelmorawView::OnSelectDown() {
    if (sel_.SelBand.Top == -1) ScrollTo(sel_.SelAnchor - scroll_.PageRows + 2);
    RedrawSelection(1);
    StepSelection(SelectOp::AnchorDown, +1);
}

void CPelmorawView::OnExtendUp() { StepSelection(SelectOp::ExtendUp, -1); }
void CPelmorawView::OnExtendDown() { StepSelection(SelectOp::ExtendDown, +1); }
void CPelmorawView::OnExtendLeft() { StepSelection(SelectOp::CaretUp, -1); }
void CPelmorawView::OnExtendRight() { StepSelection(SelectOp::CaretDown, +1); }

// These two draw nothing themselves: the band shows with the next paint.
void CPelmorawView::OnExtendTop() {
    MoveSelection(SelectOp::CaretToTop);
    ScrollTo(0);
}

void CPelmorawView::OnExtendBottom() {
    MoveSelection(SelectOp::CaretToEnd);
    ScrollTo(RowCount() + 1);
}

void CPelmorawView::CopySelection() {
    const std::u16string units = SelectedRowsUtf16(doc_.Result.Listing, sel_, SplitColumn());
    const QString text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->setText(text, QClipboard::Clipboard);
    // Where the desktop has a primary selection, a middle click pastes it too.
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

void CPelmorawView::ShowFileList() { ScrollTo(doc_.Result.Listing.SummaryStartRow); }

void CPelmorawView::OpenFromPoint(QPoint point) {
    const QPoint cell = CellAt(point);
    const PointAction action = ActionAtPoint(doc_, scroll_.TopRow, cell.y(), cell.x());
    switch (action.What) {
        case PointAction::Kind::Jump:
            doc_.Result.Listing.SummaryStartRow = action.SummaryStartRow;
            ScrollTo(action.JumpTo);
            break;
        case PointAction::Kind::Open:
            if (ShellOpen) ShellOpen(QtPath(action.Path));
            break;
        case PointAction::Kind::Nothing: break;
    }
}

void CPelmorawView::ChooseColorOf(uint32_t ViewColors::*member) {
    if (!ChooseColor) return;
    const std::optional<uint32_t> chosen = ChooseColor(settings_.Colors.*member);
    if (!chosen) return;
    settings_.Colors.*member = *chosen;
    viewport()->update();
}

void CPelmorawView::OnTextColor() { ChooseColorOf(&ViewColors::Color); }
void CPelmorawView::OnBackColor() { ChooseColorOf(&ViewColors::BKColor); }
void CPelmorawView::OnFileNameColor() { ChooseColorOf(&ViewColors::TitleColor); }
void CPelmorawView::OnAddColor() { ChooseColorOf(&ViewColors::AddColor); }
void CPelmorawView::OnChangeColor() { ChooseColorOf(&ViewColors::ChangeColor); }
void CPelmorawView::OnDeleteColor() { ChooseColorOf(&ViewColors::DeleteColor); }

void CPelmorawView::OnFont() {
    if (!ChooseFont) return;
    int errorCode = 0;
    const std::optional<ViewFont> chosen = ChooseFont(settings_.Font, errorCode);
    if (chosen) {
        SetFont(*chosen);
        return;
    }
    if (errorCode != 0 && ShowMessage) ShowMessage(QString::fromUtf8("ｴﾗｰｺｰﾄﾞ:%1").arg(errorCode));
}

bool CPelmorawView::OnCommand(int commandId) {
    // The view's message map: command number to handler.
    struct Handler {
        int Command;
        void (CPelmorawView::*Run)();
    };
    static constexpr Handler kHandlers[] = {
        {cmd::kPageDown, &CPelmorawView::OnPageDown},
        {cmd::kPageUp, &CPelmorawView::OnPageUp},
        {cmd::kTop, &CPelmorawView::OnTop},
        {cmd::kBottom, &CPelmorawView::OnBottom},
        {cmd::kLineDown, &CPelmorawView::OnLineDown},
        {cmd::kLineUp, &CPelmorawView::OnLineUp},
        {cmd::kNextDifference, &CPelmorawView::OnNextDifference},
        {cmd::kPreviousDifference, &CPelmorawView::OnPreviousDifference},
        {cmd::kWheelScroll, &CPelmorawView::OnWheelScroll},
        {cmd::kSelectUp, &CPelmorawView::OnSelectUp},
        {cmd::kSelectDown, &CPelmorawView::OnSelectDown},
        {cmd::kExtendUp, &CPelmorawView::OnExtendUp},
        {cmd::kExtendDown, &CPelmorawView::OnExtendDown},
        {cmd::kExtendLeft, &CPelmorawView::OnExtendLeft},
        {cmd::kExtendRight, &CPelmorawView::OnExtendRight},
        {cmd::kExtendTop, &CPelmorawView::OnExtendTop},
        {cmd::kExtendBottom, &CPelmorawView::OnExtendBottom},
        {cmd::kCopy, &CPelmorawView::CopySelection},
        {cmd::kFileList, &CPelmorawView::ShowFileList},
        {cmd::kFont, &CPelmorawView::OnFont},
        {cmd::kTextColor, &CPelmorawView::OnTextColor},
        {cmd::kBackColor, &CPelmorawView::OnBackColor},
        {cmd::kFileNameColor, &CPelmorawView::OnFileNameColor},
        {cmd::kAddColor, &CPelmorawView::OnAddColor},
        {cmd::kChangeColor, &CPelmorawView::OnChangeColor},
        {cmd::kDeleteColor, &CPelmorawView::OnDeleteColor},
    };
    for (const Handler& h : kHandlers) {
        if (h.Command == commandId) {
            (this->*h.Run)();
            return true;
        }
    }
    return false;
}

SelectionFrame CPelmorawView::Frame() const {
    return SelectionFrame{RowCount(), scroll_.TopRow, scroll_.PageRows, SplitColumn()};
}

bool CPelmorawView::MoveSelection(SelectOp op, int64_t row) {
    return pelmoraw::MoveSelection(sel_, op, row, Frame());
}

int64_t CPelmorawView::RowToLine(int64_t row) const {
    return pelmoraw::RowToLine(row, scroll_.TopRow);
}

std::pair<int64_t, int64_t> CPelmorawView::SelectedRange() const {
    return pelmoraw::SelectedRange(sel_);
}

QRect CPelmorawView::BandPixels(const CellRect& band) const {
    if (band == kNoBand) return {};
    const auto px = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
    };
    return QRect(
        QPoint(px(band.Left * charWidth_), px(band.Top * rowHeight_)),
        QPoint(px((band.Right + 1) * charWidth_ - 1), px((band.Bottom + 1) * rowHeight_ - 1)));
}

void CPelmorawView::RedrawSelection(int flags) {
    // The band is inverted at the end of every paint, so taking the old band
    // away and showing the new one both come down to repainting their cells.
    if ((flags & 1) && !drawnBand_.isEmpty()) {
        viewport()->update(drawnBand_);
        drawnBand_ = QRect();
    }
    if (flags & 2) {
        const QRect band = BandPixels(sel_.SelBand);
        if (!band.isEmpty()) viewport()->update(band);
    }
}

void CPelmorawView::InvertBand(QPainter& painter, const QRect& band) const {
    if (band.isEmpty()) return;
    // Every pixel's colour flipped; devices without that (a printer) show
    // no band.
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || !engine->hasFeature(QPaintEngine::BlendModes)) return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(band, Qt::white);
    painter.restore();
}

QPoint CPelmorawView::CellAt(QPoint point) const {
    // Integer division truncating towards zero, as the window arithmetic does.
    return QPoint(point.x() / charWidth_, point.y() / rowHeight_);
}

std::string CPelmorawView::HeaderBytes(int x, int y) const {
    const int64_t line = y / rowHeight_;
    const int64_t column = x / charWidth_;
    return pelmoraw::HeaderText(doc_.Result.Listing, SplitColumn(), scroll_.TopRow + line, column);
}

QString CPelmorawView::HeaderText(int x, int y) const { return FromCp932(HeaderBytes(x, y)); }

namespace {

// Draws code page 932 bytes cell by cell: each character is converted on
// its own and put at its byte column, so the halves of the grid stay aligned
// whatever advances the font gives. The cells are filled first (opaque text).
class CellPainter {
  public:
    CellPainter(QPainter& p, const QRect& area, const QRawFont& raw, int charWidth, int rowHeight,
                double ascent)
        : p_(p), area_(area), raw_(raw), cw_(charWidth), rh_(rowHeight), ascent_(ascent) {}

    // Bytes [from, to) of text whose byte 0 sits at x0, on a line at top y.
    void Draw(std::string_view text, size_t from, size_t to, int x0, int y, const QColor& bk) {
        to = std::min(to, text.size());
        if (from >= to) return;
        const int64_t left = static_cast<int64_t>(x0) + static_cast<int64_t>(from) * cw_;
        const int64_t right = static_cast<int64_t>(x0) + static_cast<int64_t>(to) * cw_;
        if (right <= area_.left() || left > area_.right()) return;
        const int64_t fillLeft = std::max<int64_t>(left, area_.left() - cw_);
        const int64_t fillRight = std::min<int64_t>(right, area_.right() + 1 + cw_);
        p_.fillRect(
            QRect(static_cast<int>(fillLeft), y, static_cast<int>(fillRight - fillLeft), rh_), bk);

        // Every character converted on its own and placed at its byte
        // column: code page 932 maps into the basic plane, one unit each.
        // A character never reaches past the bytes drawn, so a lead byte
        // that ends them stands alone.
        const std::string_view drawn = text.substr(0, to);
        units_.clear();
        positions_.clear();
        for (size_t pos = from; pos < to;) {
            const size_t w = static_cast<size_t>(CharWidth(drawn, pos));
            const int64_t x = static_cast<int64_t>(x0) + static_cast<int64_t>(pos) * cw_;
            const unsigned char b = static_cast<unsigned char>(text[pos]);
            // Glyphs may reach a little beyond their cells, so draw one
            // character more on each side of the area.
            if (x > area_.right() + cw_) break;
            if (x + static_cast<int64_t>(w + 1) * cw_ >= area_.left() && b > 0x20 && b != 0x7F) {
                const QString ch = FromCp932(drawn.substr(pos, w));
                if (ch.size() == 1) {
                    units_ += ch;
                    positions_.append(QPointF(static_cast<double>(x), y + ascent_));
                } else {
                    p_.drawText(QPointF(static_cast<double>(x), y + ascent_), ch);
                }
            }
            pos += w;
        }
        if (units_.isEmpty()) return;
        QList<quint32> glyphs =
            raw_.isValid() ? raw_.glyphIndexesForString(units_) : QList<quint32>(units_.size(), 0);
        // Characters the face lacks go through the painter's font fallback.
        qsizetype kept = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] == 0) {
                p_.drawText(positions_[i], QString(units_[i]));
                continue;
            }
            glyphs[kept] = glyphs[i];
            positions_[kept] = positions_[i];
            ++kept;
        }
        if (kept == 0) return;
        glyphs.resize(kept);
        positions_.resize(kept);
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions_);
        p_.drawGlyphRun(QPointF(0, 0), run);
    }

  private:
    QPainter& p_;
    QRect area_;
    const QRawFont& raw_;
    int cw_;
    int rh_;
    double ascent_;
    QString units_;
    QList<QPointF> positions_;
};

}  // namespace

void CPelmorawView::OnDraw(QPainter& painter, const QRect& area) {
    const ViewColors& c = settings_.Colors;
    const int split = SplitColumn();
    const int agree = doc_.Options.AgreeChars();
    const bool upper = doc_.Options.Upper != 0;
    const QColor bk = ToQColor(c.BKColor);

    painter.save();
    painter.setFont(listFont_);
    painter.fillRect(area, bk);
    painter.setPen(ToQColor(c.Color));
    CellPainter cells(painter, area, rawFont_, charWidth_, rowHeight_,
                      QFontMetricsF(listFont_).ascent());

    // Title line, never shifted sideways.
    const QColor title = ToQColor(c.TitleColor);
    const std::string left = HeaderBytes(0, 0);
    const std::string right = HeaderBytes((split + 1) * charWidth_, 0);
    painter.fillRect(QRect(0, 0, 2 * split * charWidth_, rowHeight_), title);
    if (!left.empty()) cells.Draw(left, 0, left.size(), 0, 0, title);
    if (!right.empty()) cells.Draw(right, 0, right.size(), split * charWidth_, 0, title);

    // Rows on whole lines below the title; only those on screen.
    const ResultListing& listing = doc_.Result.Listing;
    const int x0 = -scroll_.HScrollPos * charWidth_;
    const QColor roleColours[] = {bk, ToQColor(c.AddColor), ToQColor(c.ChangeColor),
                                  ToQColor(c.DeleteColor)};
    auto colourOf = [&](auto kindOrMark) {
        return roleColours[static_cast<int>(RoleOf(kindOrMark))];
    };
    const int64_t end =
        std::min<int64_t>(scroll_.TopRow + scroll_.PageRows - 1, listing.RowCount());
    std::string scratch;  // where a row is laid out to be drawn
    for (int64_t r = scroll_.TopRow; r < end; ++r) {
        const int y = static_cast<int>(r - scroll_.TopRow + 1) * rowHeight_;
        if (y > area.bottom()) break;
        if (y + rowHeight_ <= area.top()) continue;
        const std::string_view row = listing.Row(r, scratch);
        const RowKind kind = listing.Kind(r);
        const QColor rowBk = colourOf(kind);

        std::optional<std::vector<CharMark>> marks;
        if (kind == RowKind::Changed && split >= 0 && static_cast<size_t>(split) < row.size() &&
            row[static_cast<size_t>(split)] == '|') {
            marks = MarkChangedRow(row, split, upper, agree);
        }
        if (!marks) {
            // The texts on either side of a bar are drawn apart.
            const size_t firstEnd = FirstTextEnd(row, kind, split);
            cells.Draw(row, 0, firstEnd, x0, y, rowBk);
            cells.Draw(row, firstEnd, row.size(), x0, y, rowBk);
            continue;
        }
        // Runs of equal marks over bytes 0 to 2W', the left half's last run
        // ending at the bar; the bar on the background.
        const size_t bar = static_cast<size_t>(split);
        const size_t last = 2 * bar + 1;
        size_t s = 0;
        CharMark m = CharMark::None;
        for (size_t p = 0; p <= last && p < marks->size(); ++p) {
            if ((*marks)[p] != m || p == bar || p == last) {
                cells.Draw(row, s, p, x0, y, colourOf(m));
                m = (*marks)[p];
                s = p;
            }
        }
        cells.Draw(row, bar, bar + 1, x0, y, bk);
    }
    painter.restore();
    // The selection band over everything else.
    DrawSelection(painter, 2);
}

void CPelmorawView::DrawSelection(QPainter& painter, int flags) {
    // A paint has just drawn everything under the old band afresh, so only
    // drawing the current band is left to do here; RedrawSelection takes an
    // old band away by repainting its cells.
    if (flags & 2) {
        drawnBand_ = BandPixels(sel_.SelBand);
        InvertBand(painter, drawnBand_);
    }
}

void CPelmorawView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    OnDraw(painter, event->rect());
}

void CPelmorawView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (rowHeight_ == 0) return;
    // The top row stays; the next movement clamps it to the new page.
    scroll_.PageRows = viewport()->height() / rowHeight_;
    sel_.MouseArea.Bottom = scroll_.PageRows - 1;
    UpdateScrollBars();
}

void CPelmorawView::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    const int64_t maxTop = std::max<int64_t>(MaxTopRow(RowCount(), scroll_.PageRows), 0);
    const int64_t row = BarToRow(verticalScrollBar()->value(), maxTop);
    if (row != scroll_.TopRow) ScrollTo(row);
    if (horizontalScrollBar()->value() != scroll_.HScrollPos) {
        HScrollTo(horizontalScrollBar()->value());
    }
}

void CPelmorawView::keyPressEvent(QKeyEvent* event) {
    // Keys reach the view only as commands, through the frame's
    // accelerators. What gets here is a key without an enabled command:
    // the scroll area's own arrow and page keys would move the listing in
    // ways the accelerators do not (Left and Right would scroll sideways),
    // so they are passed on unhandled instead.
    event->ignore();
}

void CPelmorawView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    event->accept();
    // A horizontal wheel, or the vertical one with Shift held, scrolls
    // sideways, three columns a notch.
    const bool sideways = angle.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    if (sideways) {
        const int delta = angle.x() != 0 ? angle.x() : angle.y();
        HScrollTo(int64_t{scroll_.HScrollPos} - WheelLines(delta));
        return;
    }
    if (angle.y() == 0) return;
    if (settings_.WheelScroll) {
        if (angle.y() >= 0) {
            OnPreviousDifference();
        } else {
            OnNextDifference();
        }
        return;
    }
    ScrollTo(scroll_.TopRow - WheelLines(angle.y()));
}

void CPelmorawView::mousePressEvent(QMouseEvent* event) {
    // Only the left button alone, with neither Shift nor Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton ||
        (mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    sel_.MouseArea.Right = 2 * int64_t{SplitColumn()};
    lastCell_ = CellAt(event->position().toPoint());
    if (InMouseArea(sel_.MouseArea, lastCell_.x(), lastCell_.y()) && RowCount() != 0) {
        const int64_t row = scroll_.TopRow + lastCell_.y() - 1;
        RedrawSelection(1);
        MoveSelection(SelectOp::SetAnchor, row);
        MoveSelection(SelectOp::SetCaret, row);
        dragging_ = true;
        // The widget keeps the mouse while the button is held.
        if (dragTimer_ == 0) dragTimer_ = startTimer(kDragScrollMs);
        RedrawSelection(2);
    }
    event->accept();
}

void CPelmorawView::DragTo(QPoint point) {
    if (!dragging_) return;
    const QPoint cell = CellAt(point);
    const int64_t top = scroll_.TopRow;
    if (InMouseArea(sel_.MouseArea, cell.x(), cell.y())) {
        if (cell != lastCell_) {
            MoveSelection(SelectOp::SetCaret, top + cell.y() - 1);
            RedrawSelection(3);
        }
    } else if (cell.y() <= 0) {
        // Above the rows: the caret leads one row up and the window follows.
        MoveSelection(SelectOp::SetCaret, top - 1);
        ScrollTo(top - 1);
    } else {
        // Below or beside the rows.
        MoveSelection(SelectOp::SetCaret, top + scroll_.PageRows + 1);
        ScrollTo(top + 1);
    }
    lastCell_ = cell;
}

void CPelmorawView::mouseMoveEvent(QMouseEvent* event) {
    DragTo(event->position().toPoint());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CPelmorawView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == dragTimer_ && dragTimer_ != 0) {
        DragTo(viewport()->mapFromGlobal(QCursor::pos()));
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void CPelmorawView::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        const QPoint cell = CellAt(event->position().toPoint());
        if (InMouseArea(sel_.MouseArea, cell.x(), cell.y()))
            MoveSelection(SelectOp::SetCaret, scroll_.TopRow + cell.y() - 1);
        if (dragTimer_ != 0) {
            killTimer(dragTimer_);
            dragTimer_ = 0;
        }
        dragging_ = false;
        RedrawSelection(3);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CPelmorawView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OpenFromPoint(event->position().toPoint());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CPelmorawView::dragEnterEvent(QDragEnterEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CPelmorawView::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CPelmorawView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    QByteArrayList paths;
    QString text;
    if (mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) paths << QByteArray::fromStdString(NativeLocalPath(url));
        }
    }
    if (mime->hasText()) text = mime->text();
    if (paths.isEmpty() && text.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit dropReceived(paths, text);
}

}  // namespace pelmoraw
