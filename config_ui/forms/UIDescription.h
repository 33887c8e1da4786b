#pragma once
// The packaged UI description: any number of windows, each given by its
// window text (component streaming text form) and its action table.
//
// File layout, lines consumed in sequence: W, then per window: L and L lines
// of window text, A and A lines of action table, R and R reserved lines.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qlc {

class UIDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAction {
public:
    std::string Param1;
    std::string Param2;
    std::string Param3;
    uint8_t Kind = 0;
};

class TActionList {
public:
    // (control name, action) in table order.
    std::vector<std::pair<std::string, std::unique_ptr<TAction>>> Items;

    // Reads the table: K, then K groups of five lines (control name, kind,
    // Param1, Param2, Param3). An empty text gives no actions.
    void Load(const std::string& text);
    // The first action of the control, ignoring case; nullptr when none.
    const TAction* Find(const std::string& controlName) const;
};

class TQLForm {
public:
    std::string Name;
    std::vector<std::string> Lines;
    TActionList Actions;

    // Splits the window text into Lines and takes Name from the first line:
    // from its eighth character up to the first colon.
    void SetText(const std::string& text);
    std::string Text() const;
};

// The window text as the window reader is given it: the first line becomes
// "object <Name>: TfmQLConfigWindow", and event bindings ("On" then anything
// but a lower-case letter), BorderIcons and FormStyle lines, the window's
// own BorderStyle (its controls keep theirs) and the first Visible line are
// dropped; the tests look past leading and trailing blanks, and the lines
// that stay are unchanged. Lines are joined with CR LF.
std::string PrepareWindowText(const TQLForm& form);

class TQLForms {
public:
    // (window name, window) in file order.
    std::vector<std::pair<std::string, std::unique_ptr<TQLForm>>> Forms;

    // Empties the collection, then reads the description file. A missing
    // file, a count that is not an integer or counts past the end of the
    // file throw UIDescriptionError; windows added before stay.
    void LoadFromFile(const std::string& path);
    void LoadFromText(const std::string& text);
    TQLForm& Add(const std::string& windowText, const std::string& actionText);
    // The first window of that name, ignoring case; throws UIDescriptionError when none.
    TQLForm& Find(const std::string& name) const;
    TQLForm* TryFind(const std::string& name) const;
    void Clear() { Forms.clear(); }
};

} // namespace qlc
