// The UI description: the windows and their action tables, and each window's
// text prepared for the window reader.
#include <string>

#include "config_ui/forms/UIDescription.h"
#include "fuzz/Harnesses.h"

namespace qlc::fuzz {

void RunUIDescription(Input data)
{
    IgnoringInputErrors([&] {
        TQLForms forms;
        forms.LoadFromText({ reinterpret_cast<const char*>(data.data()), data.size() });
        for (const auto& [name, form] : forms.Forms) {
            if (forms.TryFind(name) == nullptr)
                Fail("a listed window is not found: " + name);
            (void)PrepareWindowText(*form);
            (void)form->Text();
            for (const auto& item : form->Actions.Items)
                if (form->Actions.Find(item.first) == nullptr)
                    Fail("a listed action is not found: " + item.first);
        }
    });
}

} // namespace qlc::fuzz
