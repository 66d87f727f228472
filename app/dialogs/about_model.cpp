/*
 * Describes the About box as a constant template and works out its link texts, link targets and
 * delete decision without a window.
 */
#include "app/dialogs/about_model.h"

#include <span>

#include "app/build_settings.h"

namespace pelmoraw {

namespace {

using platform::ControlKind;
using platform::kNoPrefix;
using platform::kNotify;
using platform::kSunken;
using namespace about;

// The two link labels hold only their lead-in, with its padding; LinkText appends the address from
// the build settings.
constexpr platform::ControlTemplate kControls[] = {
    {platform::kNoId, ControlKind::Icon, nullptr, 11, 17, 20, 20},
    {platform::kNoId, ControlKind::Label, "ソルテア Ver 2.36", 40, 10, 119, 8, kNoPrefix},
    {kHomePage, ControlKind::Label, "HP:     ", 7, 41, 204, 10, kSunken | kNotify | kNoPrefix},
    {kMail, ControlKind::Label, "e-mail: ", 7, 54, 204, 10, kSunken | kNotify | kNoPrefix},
    {kDeleteRegistry, ControlKind::Button, "ﾚｼﾞｽﾄﾘ削除", 148, 73, 63, 14},
    {platform::kIdOk, ControlKind::DefaultButton, "OK", 179, 7, 32, 14},
};

constexpr platform::DialogTemplate kTemplate{
    100, "ﾊﾞｰｼﾞｮﾝ情報", platform::kDialogFontFace, platform::kDialogFontPoints, 218,
    117, kControls};

}  // namespace

const platform::DialogTemplate& AboutTemplate() { return kTemplate; }

const char* MakerHomePage() { return kBuildMakerHomePage; }
const char* MakerMailAddress() { return kBuildMakerMailAddress; }

// The control is looked up before the id is tested, but it is dereferenced only for the two link
// ids, which the template contains. An unknown id never touches the pointer.
std::string LinkText(int id) {
    const platform::ControlTemplate* c = platform::FindControl(kTemplate, id);
    if (id == kHomePage) return std::string(c->Text) + MakerHomePage();
    if (id == kMail) return std::string(c->Text) + MakerMailAddress();
    return {};
}

std::string LinkTarget(int id) {
    if (id == kHomePage) return MakerHomePage();
    if (id == kMail) return std::string("mailto:") + MakerMailAddress();
    return {};
}

const char* DeleteRegistryQuestion() { return "ｿﾙﾃｱのﾚｼﾞｽﾄﾘを削除して終了します。いいですか。"; }

std::optional<int> OnDeleteRegistry(
    const std::function<bool(const std::string& question)>& askYesNo) {
    // An empty callback and a No both give nullopt, so only an explicit Yes can end the box.
    if (askYesNo && askYesNo(DeleteRegistryQuestion())) return kDeleteRegistry;
    return std::nullopt;
}

}  // namespace pelmoraw
