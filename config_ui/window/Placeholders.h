#pragma once
// The placeholders of a described window's texts and of its actions'
// parameters, filled in from the project.
#include <string>

namespace qlc {

class TfmQLCOnfigWindow;
class TQLCProject;

// "<ScreensaverName>", "<CompanyName>" and "<Website>" replaced, at every
// occurrence and with case counting, in that order, by the project's
// ProductName, Publisher and Website, each with every single quote doubled.
// Works on texts in the project's encoding (Windows-1252), such as action
// parameters; FillPlaceholders gives captions the values in UTF-8.
std::string FillPlaceholderText(const std::string& text, const TQLCProject& project);
// The window's caption; the captions of labels, bitmap and picture buttons
// and the text of memos placed on the window, and through panels (not
// their own captions) on panels, recursively. Controls on page controls and
// tab sheets keep their placeholders.
void FillPlaceholders(TfmQLCOnfigWindow& window, const TQLCProject& project);

} // namespace qlc
