/*
 * Supplies the environment dialog's layout and its path handling. OnEnvironment copies the
 * caller's two strings into a model, ToControls passes them to the edit texts, and the browse
 * actions change those texts alone. The caller's strings are written only after run returns true,
 * so cancelling leaves them as they were. The plug-in row is hidden, yet its path makes the same
 * trip as the settings path.
 */
#include "app/dialogs/environment_model.h"

#include <optional>
#include <span>
#include <utility>

#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

using platform::ControlKind;
using platform::kHidden;
using namespace environment;

constexpr platform::ControlTemplate kControls[] = {
    {platform::kNoId, ControlKind::Label, "ﾃﾝﾌﾟﾚｰﾄ", 7, 10, 27, 8},
    {kTemplateEdit, ControlKind::Edit, nullptr, 49, 7, 176, 14},
    {kTemplateBrowse, ControlKind::Button, "参照(&R)...", 226, 7, 50, 14},
    {platform::kNoId, ControlKind::Label, "ﾌﾟﾗｸﾞｲﾝ", 7, 31, 24, 8, kHidden},
    {kPlugInEdit, ControlKind::Edit, nullptr, 49, 30, 105, 12, kHidden},
    {kPlugInBrowse, ControlKind::DefaultButton, "参照...", 157, 29, 50, 14, kHidden},
    {platform::kIdOk, ControlKind::DefaultButton, "OK", 285, 7, 50, 14},
    {platform::kIdCancel, ControlKind::Button, "ｷｬﾝｾﾙ", 285, 24, 50, 14},
};

constexpr platform::DialogTemplate kTemplate{
    133, "環境設定", platform::kDialogFontFace, platform::kDialogFontPoints, 342, 93, kControls};

}  // namespace

const platform::DialogTemplate& EnvironmentTemplate() { return kTemplate; }

const std::string& SettingsFileExtension() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::string text = "ini";
    return text;
}

const std::string& SettingsFileFilter() {
    // The literal is UTF-8 and the choosers take code page 932, so it is converted once. It holds
    // one pair: the text before the first "|" is shown, and "*.ini" selects the files.
    static const std::string text = cp932::FromUtf8("設定ﾌｧｲﾙ(*.ini)|*.ini||");
    return text;
}

void CEnvironmentModel::ToControls() {
    TemplateEdit = TemplatePath;
    PlugInEdit = PlugInPath;
}

void CEnvironmentModel::FromControls() {
    TemplatePath = TemplateEdit;
    PlugInPath = PlugInEdit;
}

void CEnvironmentModel::OnBrowseTemplate(PathChooser& chooser) {
    // A cancelled or failed dialog leaves the text as it was. The settings
    // path is kept as code page 932 text, as the profile stores it.
    if (std::optional<platform::FilePath> chosen = chooser.OpenFile(FileRequest{
            platform::FilePath(TemplateEdit), SettingsFileExtension(), SettingsFileFilter()}))
        TemplateEdit = std::move(chosen->shown);
}

void CEnvironmentModel::OnBrowsePlugIn(PathChooser& chooser) {
    // The picker does not start at the folder already typed.
    if (std::optional<platform::FilePath> folder = chooser.ChooseFolder())
        PlugInEdit = std::move(folder->shown);
}

bool OnEnvironment(std::string& m_strTemplate, std::string& m_strPlugInPath,
                   const std::function<bool(CEnvironmentModel&)>& run) {
    CEnvironmentModel model;
    model.TemplatePath = m_strTemplate;
    model.PlugInPath = m_strPlugInPath;
    // Fills the edit texts; left empty, they would replace both paths when FromControls runs.
    model.ToControls();
    if (!run(model)) return false;
    m_strTemplate = model.TemplatePath;
    m_strPlugInPath = model.PlugInPath;
    return true;
}

}  // namespace pelmoraw
