// The environment dialog without its window: the settings file path (the
// "template") and the hidden plug-in folder, their browse actions, and the
// application command that runs it. Template 133. Paths are code page 932.
#pragma once

#include <functional>
#include <string>

#include "app/dialogs/path_chooser_model.h"
#include "platform/dialog_template.h"

namespace pelmoraw {

namespace environment {
inline constexpr int kTemplateEdit = 1033;
inline constexpr int kTemplateBrowse = 1034;
inline constexpr int kPlugInEdit = 1026;
inline constexpr int kPlugInBrowse = 1010;
}  // namespace environment

[[nodiscard]] const platform::DialogTemplate& EnvironmentTemplate();

class CEnvironmentModel {
  public:
    std::string TemplatePath;
    std::string PlugInPath;
    // The edits' texts while the dialog is open.
    std::string TemplateEdit;
    std::string PlugInEdit;

    void ToControls();
    void FromControls();  // taken as typed, with no check

    // The open-file dialog starts at the edit's text, with "ini" and the
    // settings file filter.
    void OnBrowseTemplate(PathChooser& chooser);
    void OnBrowsePlugIn(PathChooser& chooser);
};

// The open-file dialog's default extension and filter for settings files.
[[nodiscard]] const std::string& SettingsFileExtension();
[[nodiscard]] const std::string& SettingsFileFilter();

// The application's command: on OK both paths take the dialog's texts;
// the new settings file is read at the next new or opened document.
// Returns whether it ended with OK.
bool OnEnvironment(std::string& m_strTemplate, std::string& m_strPlugInPath,
                   const std::function<bool(CEnvironmentModel&)>& run);

}  // namespace pelmoraw
