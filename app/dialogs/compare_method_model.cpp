/*
 * Ties the compare method dialog's controls to the option table and moves values between them.
 * Much of the work is done at compile time: static_asserts match options against kControls in both
 * directions, and kFields lists the exchanged controls in their order. At run time the model keeps
 * one Value per kFields row, at the same index, so LoadFrom, StoreTo and FirstOverLong walk both
 * together. OnCompareMethod loads the options, lets run edit the model, and stores back only when
 * run returns true.
 */
#include "app/dialogs/compare_method_model.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/compare_document_file.h"
#include "engine/compare_options.h"

namespace pelmoraw {

namespace {

using platform::ControlKind;
using platform::kDisabled;
using platform::kHidden;
using namespace compare_method;

constexpr unsigned kHiddenOff = kHidden | kDisabled;

// Rows may overlap when one of them is hidden: kAssembler covers x 82 to 143 at y 143, while the
// visible kAlign begins at x 115 on the same row. Showing a hidden row therefore means moving
// others.
constexpr platform::ControlTemplate kControls[] = {
    {platform::kNoId, ControlKind::Label, "ﾀﾌﾞ桁数(&T)：", 7, 12, 36, 8},
    {kTabColumn, ControlKind::Edit, nullptr, 49, 8, 40, 14},
    {1023, ControlKind::UpDown, nullptr, 90, 7, 9, 14},
    {platform::kNoId, ControlKind::Label, "同一行判断行数(&D)：", 109, 12, 62, 8},
    {kSameLineComp, ControlKind::Edit, nullptr, 177, 8, 40, 14},
    {1013, ControlKind::UpDown, nullptr, 217, 8, 9, 14},
    {platform::kNoId, ControlKind::Label, "表示桁数(&C)：", 7, 26, 41, 8},
    {kDispColumn, ControlKind::Edit, nullptr, 49, 22, 40, 14},
    {1025, ControlKind::UpDown, nullptr, 90, 22, 9, 14},
    {platform::kNoId, ControlKind::Label, "同一行の出力行数(&S)：", 109, 26, 68, 8},
    {kSameLineDisp, ControlKind::Edit, nullptr, 177, 22, 40, 14},
    {1011, ControlKind::UpDown, nullptr, 217, 22, 9, 14},
    {platform::kNoId, ControlKind::Label, "拡張子(&X)：", 7, 40, 39, 9},
    {kWildCard, ControlKind::Edit, nullptr, 49, 36, 127, 13},
    {platform::kNoId, ControlKind::Label, "ｺﾒﾝﾄ(&M)：", 7, 54, 38, 8},
    {kComment, ControlKind::Edit, nullptr, 49, 50, 24, 14},
    {platform::kNoId, ControlKind::GroupBox, "ﾊﾞｲﾅﾘﾌｧｲﾙ", 5, 68, 289, 42},
    {platform::kNoId, ControlKind::Label, "拡張子(&X)：", 7, 81, 39, 9},
    {kBinWildCard, ControlKind::Edit, nullptr, 54, 77, 127, 13},
    {platform::kNoId, ControlKind::Label, "比較ｻｲｽﾞ(&S)：", 7, 95, 42, 8},
    {kBinMax, ControlKind::Edit, nullptr, 54, 91, 33, 14},
    {kCountStep, ControlKind::CheckBox, "ﾌﾟﾛｸﾞﾗﾑｽﾃｯﾌﾟ数の出力(&E)", 7, 115, 93, 10},
    {kSkipSpace, ControlKind::CheckBox, "ｶﾗﾑのずれを無視(&P)", 115, 115, 77, 10},
    {kSubDir, ControlKind::CheckBox, "ｻﾌﾞﾃﾞｨﾚｸﾄﾘを検索(&D)", 218, 115, 78, 10},
    {kDispLineNo, ControlKind::CheckBox, "行番号の出力(&N)", 7, 129, 66, 10},
    {kUpper, ControlKind::CheckBox, "大文字／小文字の区別(&U)", 115, 129, 91, 10},
    {kSameAllSkip, ControlKind::CheckBox, "全て同じときに省略(&A)", 218, 129, 81, 10},
    {kIncludeOldFile, ControlKind::CheckBox, "削除ﾌｧｲﾙも含む(&I)", 7, 143, 71, 10},
    {kAlign, ControlKind::CheckBox, "差分を最小にする(&F)", 115, 143, 80, 10},
    {kAssembler, ControlKind::CheckBox, "ｱｾﾝﾌﾞﾗｿｰｽ(&A)", 82, 143, 61, 10, kHiddenOff},
    {kDeleteCommentLines, ControlKind::CheckBox, "ｺﾒﾝﾄ行の削除(&K)", 99, 143, 74, 10, kHiddenOff},
    {platform::kNoId, ControlKind::Label, "出力ｶﾗﾑ数(&O)：", 179, 143, 47, 8, kHidden},
    {kOutputColumns, ControlKind::Edit, nullptr, 247, 139, 40, 14, kHiddenOff},
    {1012, ControlKind::UpDown, nullptr, 287, 139, 9, 14, kHidden},
    {kDeleteTabs, ControlKind::CheckBox, "ﾀﾌﾞの削除(&B)", 7, 157, 55, 10, kHiddenOff},
    {kDeleteBlankLines, ControlKind::CheckBox, "空白行の削除(&R)", 99, 157, 66, 10, kHiddenOff},
    {platform::kNoId, ControlKind::Label, "比較打ち切り行数(&L)：", 167, 157, 64, 8, kHidden},
    {kCompareLimitLines, ControlKind::Edit, nullptr, 235, 153, 40, 14, kHiddenOff},
    {1014, ControlKind::UpDown, nullptr, 287, 153, 9, 14, kHidden},
    {platform::kIdOk, ControlKind::DefaultButton, "OK", 246, 7, 50, 14},
    {platform::kIdCancel, ControlKind::Button, "ｷｬﾝｾﾙ", 246, 24, 50, 14},
};

constexpr platform::DialogTemplate kTemplate{
    132, "比較方法", platform::kDialogFontFace, platform::kDialogFontPoints, 303, 179, kControls};

// Gives kFields its length. The count starts at 1 because kAssembler has no row in the option
// table, so the loop can't find it.
constexpr size_t CountControls() {
    size_t n = 1;  // the assembler check box
    for (const OptionField& f : OptionFields()) n += f.dialog.id != 0 ? 1 : 0;
    return n;
}
constexpr size_t kControlCount = CountControls();

// Whether the template has control id of that kind.
constexpr bool TemplateHas(int id, ControlKind kind) {
    // The first row with this id decides, so a match of the wrong kind returns false without
    // looking further.
    for (const platform::ControlTemplate& c : kControls)
        if (c.Id == id) return c.Kind == kind;
    return false;
}

constexpr int ExchangePlace(const OptionField& f) { return f.dialog.order; }

// Whether the option's control is in the template as the right kind, is
// tied to no other option, takes a place of the exchange no other control
// takes, and has a limit only if it is an edit.
constexpr bool ControlFits(const OptionField& option) {
    const MethodControl& d = option.dialog;
    // An option with no control must leave its place and limit at 0 as well.
    if (d.id == 0) return d.order == 0 && d.maxBytes == 0;
    const bool edit = option.text != nullptr;
    if (!TemplateHas(d.id, edit ? ControlKind::Edit : ControlKind::CheckBox)) return false;
    if (d.maxBytes < 0 || (!edit && d.maxBytes != 0)) return false;
    // Places count from 1, and kFields subtracts 1 to get an index, so 0 would fall before the
    // array. Place 13 is kept for kAssembler.
    if (!HasOwnPlace(option.name, kControlCount, ExchangePlace) || d.order == 0 ||
        d.order == kAssemblerOrder)
        return false;
    // The loop also meets the option itself, so a count of 1 means that no other option uses this
    // id.
    int sharingId = 0;
    for (const OptionField& f : OptionFields()) sharingId += f.dialog.id == d.id ? 1 : 0;
    return sharingId == 1 && d.id != kAssembler;
}
// The row is found by a loop, not FindOptionField: GCC's -fsanitize=undefined
// makes a null test of a pointer into the table no constant expression.
constexpr bool ControlFits(std::string_view name) {
    for (const OptionField& f : OptionFields())
        if (name == f.name && f.Settable()) return ControlFits(f);
    return true;
}
// Including the option list with this macro turns each PELMORAW_OPTION entry into one
// static_assert, so a failed build names the option at fault.
#define PELMORAW_OPTION(type, field, kind, def, ...)                                       \
    static_assert(ControlFits(#field),                                                     \
                  "option " #field                                                         \
                  ": its .dialog control is missing from the template, of the wrong kind " \
                  "or taken, or its .order is taken or past the end");
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION

// The data exchange, in its order.
constexpr std::array<MethodField, kControlCount> kFields = [] {
    // Each option goes to its own place whatever its position in the table: .order 5 fills index
    // 4. kAssembler goes to index 12 in the same way.
    std::array<MethodField, kControlCount> order{};
    for (const OptionField& f : OptionFields())
        if (f.dialog.id != 0)
            order[static_cast<size_t>(f.dialog.order - 1)] = {f.dialog.id, f.name,
                                                              f.text != nullptr, f.dialog.maxBytes};
    order[kAssemblerOrder - 1] = {kAssembler, nullptr, false, 0};
    return order;
}();

// Every edit and check box of the template is exchanged: one the option
// table gives no .dialog would show a value that goes nowhere.
constexpr bool EveryDataControlIsExchanged() {
    for (const platform::ControlTemplate& c : kControls) {
        // Other kinds are not exchanged, so up-down 1023 needs no option; its neighbour kTabColumn
        // does.
        if (c.Kind != ControlKind::Edit && c.Kind != ControlKind::CheckBox) continue;
        bool found = false;
        for (const MethodField& f : kFields) found = found || f.Id == c.Id;
        if (!found) return false;
    }
    return true;
}
static_assert(EveryDataControlIsExchanged(),
              "an edit or check box of the template is tied to no option (.dialog)");

// nullptr for the control that is tied to no option.
const OptionField* FieldOf(const MethodField& f) {
    return f.Option ? FindOptionField(f.Option) : nullptr;
}

}  // namespace

const platform::DialogTemplate& CompareMethodTemplate() { return kTemplate; }

std::span<const MethodField> MethodFields() { return kFields; }

bool IsHiddenControl(int id) {
    const platform::ControlTemplate* c = platform::FindControl(kTemplate, id);
    // An id missing from the template counts as not hidden.
    return c && (c->Style & kHidden);
}

const MethodField* FindMethodField(int id) {
    for (const MethodField& f : kFields)
        if (f.Id == id) return &f;
    return nullptr;
}

// One Value per row of kFields; every index used below depends on the two having equal length.
CCompareMethodModel::CCompareMethodModel() : values_(std::size(kFields)) {}

size_t CCompareMethodModel::IndexOf(int id) const {
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i].Id == id) return i;
    // Passing an id outside the exchange, such as kIdOk, ends here rather than touching another
    // control's value. Text, SetText, Check and SetCheck all go through this.
    throw std::out_of_range("no such control in the compare method dialog");
}

void CCompareMethodModel::LoadFrom(const CompareOptions& options) {
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const MethodField& f = kFields[i];
        Value& v = values_[i];
        // Clearing first removes what an earlier load left, and gives kAssembler, which has no
        // option, an unchecked state and empty text.
        v = Value{};
        const OptionField* field = FieldOf(f);
        if (!field) continue;
        if (f.IsText)
            v.Text = options.*(field->text);
        else
            v.Check = options.*(field->flag);
    }
}

void CCompareMethodModel::StoreTo(CompareOptions& options) const {
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const MethodField& f = kFields[i];
        const OptionField* field = FieldOf(f);
        // Whatever was set on kAssembler is dropped here.
        if (!field) continue;
        if (!f.IsText) {
            options.*(field->flag) = values_[i].Check;
            continue;
        }
        // A number comes in held to its range, as from every other source.
        options.*(field->text) = field->kind == OptionKind::Number
                                     ? field->WithinLimits(values_[i].Text)
                                     : values_[i].Text;
    }
    // Has to follow the loop, which writes WildCard from the edit's text and would undo an earlier
    // upper-casing.
    UpperCaseInPlace(options.WildCard);
}

std::optional<int> CCompareMethodModel::FirstOverLong() const {
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const MethodField& f = kFields[i];
        // size() counts bytes, so a double-byte character uses two. A text exactly at the limit
        // passes: with a MaxBytes of 8, four double-byte characters fit and a fifth is reported.
        // MaxBytes 0 must be tested apart, or any non-empty text would count as too long.
        if (f.IsText && !IsHiddenControl(f.Id) && f.MaxBytes > 0 &&
            values_[i].Text.size() > static_cast<size_t>(f.MaxBytes))
            return f.Id;
    }
    return std::nullopt;
}

const std::string& CCompareMethodModel::Text(int id) const { return values_[IndexOf(id)].Text; }
void CCompareMethodModel::SetText(int id, std::string text) {
    values_[IndexOf(id)].Text = std::move(text);
}
int CCompareMethodModel::Check(int id) const { return values_[IndexOf(id)].Check; }
void CCompareMethodModel::SetCheck(int id, int value) { values_[IndexOf(id)].Check = value; }

const char* OverLongMessage() { return "%1 文字以下で入力してください。"; }

MethodResult OnCompareMethod(CompareOptions& options,
                             const std::function<bool(CCompareMethodModel&)>& run) {
    CCompareMethodModel model;
    model.LoadFrom(options);
    MethodResult result;
    // On cancel both flags stay false and options is untouched.
    if (!run(model)) return result;
    result.Accepted = true;
    // Byte comparison of the two texts.
    result.DispColumnChanged = model.Text(kDispColumn) != options.DispColumn;
    // Must come after the comparison above, since it overwrites options.DispColumn and the two
    // would then usually agree. The comparison sees the text as typed, so "080" against a stored
    // "80" reports a change.
    model.StoreTo(options);
    return result;
}

}  // namespace pelmoraw
