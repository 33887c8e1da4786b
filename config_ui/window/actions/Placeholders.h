#pragma once
// The placeholders of a described window's texts and of its actions'
// parameters, filled in from the project.
#include <string>

namespace qlc {

class TfmQLCOnfigWindow;
class TQLCProject;

// "<ScreensaverName>", "<CompanyName>" and "<Website>" replaced, at every
// occurrence and with case counting, in that order, by the project's
// ProductName, Publisher and Website as they stand. Works on texts in the
// project's encoding (Windows-1252): action parameters, which are used as
// they are (an address "http://example.com/it's" opens as written).
std::string FillPlaceholderText(const std::string& text, const TQLCProject& project);
// The same in the window's caption; the captions of labels, bitmap and
// picture buttons and the text of memos placed on the window, and through
// panels (not their own captions) on panels, recursively, with the values
// in UTF-8 and every single quote in them doubled. Controls on page
// controls and tab sheets keep their placeholders.
void FillPlaceholders(TfmQLCOnfigWindow& window, const TQLCProject& project);

} // namespace qlc
