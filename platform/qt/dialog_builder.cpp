/*
 * Turns a dialog template into live Qt widgets and supplies the small controls and edit helpers
 * such dialogs use. BuildDialog drives the work: it sets the font first, measures dialog units
 * from it, then walks the controls in template order, since an up-down control, label mnemonics
 * and the tab order depend on what came before. The up-down and combo controls watch their edit
 * through event filters, so the arrow keys work while the focus stays in the edit. The edit
 * helpers remember the text they put into an edit, and write a value back only when the edit's
 * text differs from it.
 */
#include "platform/qt/dialog_builder.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <span>

#include "platform/qt/qt_text.h"

namespace pelmoraw::platform {

namespace {

// The dialog font's stand-in: the same proportional gothic design.
constexpr const char* kSubstituteFace = "IPAPGothic";

// Rounds to the nearest integer, halves away from zero, for a positive denominator. With 7 * 6 / 4
// the product 42 plus half, 2, gives 44 / 4 = 11; for -7 the sign is taken off first and the
// result is -11. The 64-bit product keeps large operands from overflowing before the division.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::Button:
        case ControlKind::DefaultButton:
        case ControlKind::CheckBox:
        case ControlKind::ListBox:
        case ControlKind::ComboBox: return true;
        default: return false;
    }
}

// The widget that receives the focus for a control (the edit of a combo).
QWidget* FocusWidget(QWidget* w) {
    if (auto* combo = qobject_cast<SimpleCombo*>(w)) return combo->Edit();
    return w;
}

// The dialog becomes the parent of each widget and so owns it. Only an up-down control uses
// previous. Every path returns a widget, if need be an empty one, because BuildDialog places the
// result without a null test.
QWidget* MakeControl(QDialog& dialog, const ControlTemplate& c, QWidget* previous) {
    const QString text = c.Text ? QString::fromUtf8(c.Text) : QString();
    switch (c.Kind) {
        case ControlKind::Label: {
            QLabel* label =
                (c.Style & kNotify) ? new NotifyLabel(text, &dialog) : new QLabel(text, &dialog);
            // Without this Qt would guess the format and could render markup in the text.
            // BuildDialog also gives such a label no buddy, so an ampersand in it stays literal.
            if (c.Style & kNoPrefix) label->setTextFormat(Qt::PlainText);
            const Qt::Alignment across = c.Style & kCentered ? Qt::AlignHCenter : Qt::AlignLeft;
            if (c.Style & kSunken) {
                // A one-line box: the text sits in its middle, clear of the frame.
                label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
                label->setAlignment(across | Qt::AlignVCenter);
            } else {
                label->setAlignment(across | Qt::AlignTop);
            }
            return label;
        }
        case ControlKind::Edit: return new QLineEdit(&dialog);
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, &dialog);
            // A button with the focus then answers Enter itself; the default button answers when
            // no such button has the focus.
            button->setAutoDefault(true);
            if (c.Kind == ControlKind::DefaultButton) button->setDefault(true);
            return button;
        }
        case ControlKind::CheckBox: return new QCheckBox(text, &dialog);
        case ControlKind::GroupBox: return new QGroupBox(text, &dialog);
        case ControlKind::UpDown: {
            auto* buddy = qobject_cast<QLineEdit*>(previous);
            // An up-down control must come directly after its edit in the template. Otherwise an
            // empty widget keeps its place in the order.
            if (!buddy) return new QWidget(&dialog);
            return new UpDownControl(buddy, &dialog);
        }
        case ControlKind::Icon: return new QLabel(&dialog);
        case ControlKind::ListBox: return new QListWidget(&dialog);
        case ControlKind::ComboBox: return new SimpleCombo(&dialog);
    }
    return new QWidget(&dialog);
}

}  // namespace

QFont TemplateFont(const char* face, int points) {
    const QString wanted = QString::fromUtf8(face);
    // Asking first makes the fallback a fixed face; Qt would otherwise choose its own substitute
    // for an unknown family.
    QFont font(QFontDatabase::hasFamily(wanted) ? wanted : QString::fromLatin1(kSubstituteFace));
    font.setPointSize(points);
    return font;
}

int DialogUnits::X(int units) const { return MulDiv(units, BaseX, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, BaseY, 8); }
// Position and size are rounded separately, so a right edge can differ by a pixel from the scaled
// sum: with BaseX 6, left 1 and width 1 each give 2 and end at 4, while X(2) is 3.
QRect DialogUnits::Rect(int left, int top, int width, int height) const {
    return QRect(X(left), Y(top), X(width), Y(height));
}

DialogUnits UnitsOf(const QFont& font) {
    const QFontMetrics m(font);
    const int extent =
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits u;
    // Averages the 52 letters with rounding: an extent of 390 gives 390 / 26 = 15, then 16 / 2 = 8
    // for the true 7.5. The lower limit of 1 keeps a degenerate font from collapsing the dialog to
    // nothing.
    u.BaseX = std::max(1, (extent / 26 + 1) / 2);
    u.BaseY = std::max(1, m.height());
    return u;
}

UpDownControl::UpDownControl(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Clicking an arrow must not take the focus from the edit, whose text Step selects.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(UpDownArrow::Up); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(UpDownArrow::Down); });
    buddy_->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
}

// Both the edit's text and the last position go to UpDownStep; its result becomes the new position
// and replaces the text.
void UpDownControl::Step(UpDownArrow arrow) {
    position_ = UpDownStep(buddy_->text().toLatin1().constData(), position_, arrow);
    buddy_->setText(QString::number(position_));
    buddy_->selectAll();
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    // Disabled arrows leave the keys to the edit. Handled keys are consumed, so the edit does not
    // see them too.
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? UpDownArrow::Up : UpDownArrow::Down);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    down_->setGeometry(0, h, width(), height() - h);
}

void NotifyLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

SimpleCombo::SimpleCombo(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
    list_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        // Changes made by the other methods come with syncing_ set and must not overwrite the
        // edit. The text is empty when the current item is cleared.
        if (syncing_ || text.isEmpty()) return;
        syncing_ = true;
        edit_->setText(text);
        syncing_ = false;
        emit textChanged(text);
    });
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Selecting the match fires the list's handler; without the flag, typing "Ar" would at
        // once be replaced by "Arial". When nothing matches, the list keeps its current item.
        syncing_ = true;
        const QList<QListWidgetItem*> found = list_->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty()) {
            list_->setCurrentItem(found.first());
            list_->scrollToItem(found.first());
        }
        syncing_ = false;
        emit textChanged(text);
    });
    edit_->installEventFilter(this);
}

bool SimpleCombo::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down in the edit move through the list.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An empty list must be excluded, as the clamp's upper bound would be -1, below its lower
        // one. With no current row (-1), either key lands on row 0. The row change then fills the
        // edit through the list's handler.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && list_->count() > 0) {
            const int row = std::clamp(list_->currentRow() + (key == Qt::Key_Up ? -1 : 1), 0,
                                       list_->count() - 1);
            list_->setCurrentRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SimpleCombo::SetItems(const QStringList& items) {
    syncing_ = true;
    list_->clear();
    list_->addItems(items);
    syncing_ = false;
}

// Emits no textChanged: the flag silences the list, and setText does not raise textEdited. A match
// puts the list's own spelling in the edit, so "arial" becomes "Arial" if the list has it so.
void SimpleCombo::Select(const QString& text) {
    syncing_ = true;
    const QList<QListWidgetItem*> found = list_->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty()) {
        list_->setCurrentItem(nullptr);
    } else {
        list_->setCurrentItem(found.first());
        list_->scrollToItem(found.first());
    }
    edit_->setText(found.isEmpty() ? text : found.first()->text());
    syncing_ = false;
}

QString SimpleCombo::Text() const { return edit_->text(); }

void SimpleCombo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a very low control the edit takes the whole height and the list gets none.
    const int editHeight = std::min(height(), edit_->sizeHint().height());
    edit_->setGeometry(0, 0, width(), editHeight);
    list_->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

int Cp932Length(const QString& text) { return static_cast<int>(ToCp932(text).size()); }

// The edit is also the parent, so the validator goes when the edit does. The caller still has to
// set it on the edit.
ByteLimitValidator::ByteLimitValidator(QLineEdit* edit, int limit)
    : QValidator(edit), edit_(edit), limit_(limit) {}

QValidator::State ByteLimitValidator::validate(QString& input, int&) const {
    const int bytes = Cp932Length(input);
    // With a limit of 4, "あい" measures 4 and passes; "あいa" measures 5 and is Invalid unless the
    // edit's text measures more than 5.
    if (bytes <= limit_ || bytes < Cp932Length(edit_->text())) return Acceptable;
    return Invalid;
}

void Cp932Edit::Show(const std::string& cp932) {
    shown_ = FromCp932(cp932);
    edit_->setText(shown_);
}

void Cp932Edit::Take(std::string& cp932) {
    if (edit_->text() == shown_) return;
    cp932 = ToCp932(edit_->text());
    // A second Take without further typing then changes nothing.
    shown_ = edit_->text();
}

void PathEdit::Show(const FilePath& path) {
    shown_ = QtPath(path);
    edit_->setText(shown_);
}

void PathEdit::Take(FilePath& path) {
    // Compares the shown texts, since decoding a path can lose bytes that encoding it again would
    // not restore.
    if (edit_->text() == shown_) return;
    path = FilePathOf(edit_->text());
    shown_ = edit_->text();
}

BuiltDialog BuildDialog(QDialog& dialog, const DialogTemplate& templ) {
    BuiltDialog built;
    dialog.setWindowTitle(QString::fromUtf8(templ.Caption));
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFont(TemplateFont(templ.FontFace, templ.FontPoints));
    // Must follow setFont, as the units are measured from the dialog's own font.
    built.Units = UnitsOf(dialog.font());
    const DialogUnits& du = built.Units;
    dialog.setFixedSize(du.X(templ.Width), du.Y(templ.Height));

    QWidget* previous = nullptr;
    QList<QWidget*> focusChain;
    QList<QLabel*> labels;
    for (const ControlTemplate& c : templ.Controls) {
        QWidget* w = MakeControl(dialog, c, previous);
        QRect r = du.Rect(c.X, c.Y, c.Width, c.Height);
        if (auto* upDown = qobject_cast<UpDownControl*>(w)) {
            // It takes the right edge of its edit, which gives up that width.
            QLineEdit* buddy = upDown->Buddy();
            QRect e = buddy->geometry();
            // QRect's right() is the last pixel inside, hence the + 1. An edit at 10 with width 50
            // and arrows 12 wide: the arrows start at 48 and the edit shrinks to 38, ending where
            // they begin.
            r = QRect(e.right() + 1 - r.width(), e.top(), r.width(), e.height());
            e.setWidth(std::max(1, e.width() - r.width()));
            buddy->setGeometry(e);
        }
        w->setGeometry(r);
        w->setVisible(!(c.Style & kHidden));
        w->setEnabled(!(c.Style & kDisabled));
        if (c.Id != kNoId) {
            w->setObjectName(QStringLiteral("control%1").arg(c.Id));
            // If an id occurs twice the later control replaces the earlier one here; InOrder keeps
            // both.
            built.ById.insert(c.Id, w);
        }
        if (auto* label = qobject_cast<QLabel*>(w);
            label && c.Kind == ControlKind::Label && !(c.Style & kNoPrefix))
            labels.append(label);
        if (TakesFocus(c.Kind)) {
            focusChain.append(FocusWidget(w));
            // A label's mnemonic moves to the next control that takes the focus.
            for (QLabel* label : labels) label->setBuddy(FocusWidget(w));
            labels.clear();
        } else {
            w->setFocusPolicy(Qt::NoFocus);
        }
        if (c.Id == kIdOk) {
            if (auto* b = qobject_cast<QPushButton*>(w))
                QObject::connect(b, &QPushButton::clicked, &dialog, &QDialog::accept);
        } else if (c.Id == kIdCancel) {
            if (auto* b = qobject_cast<QPushButton*>(w))
                QObject::connect(b, &QPushButton::clicked, &dialog, &QDialog::reject);
        }
        built.InOrder.append(w);
        previous = w;
    }
    // Hidden and disabled controls stay in the chain, so they have their place if they are shown
    // or enabled later.
    for (qsizetype i = 1; i < focusChain.size(); ++i)
        QWidget::setTabOrder(focusChain[i - 1], focusChain[i]);
    for (QWidget* w : focusChain) {
        // isHidden() tells an explicit hide; isVisible() would be false for every control while
        // the dialog itself is not yet shown.
        if (!w->isHidden() && w->isEnabled()) {
            w->setFocus();
            break;
        }
    }
    return built;
}

}  // namespace pelmoraw::platform
