// An image container from memory: the full load the slideshow does (with the
// mask decoded against the picture), then the header-only load the
// thumbnail grid does.
#include "fuzz/Harnesses.h"
#include "fuzz/QuietMessages.h"
#include "package/container/Container.h"
#include "package/container/ContainerReader.h"

namespace qlc::fuzz {

void RunContainer(Input data)
{
    QuietToolkitMessages();
    {
        TProject project;
        if (project.LoadFromMemory(data, "fuzz.qlp") && !project.Mask.Empty()
            && (project.Mask.Width() != project.Picture.Width()
                || project.Mask.Height() != project.Picture.Height()))
            Fail("a mask of another size than its picture was kept");
    }
    IgnoringInputErrors([&] {
        TFileLoader loader;
        loader.LoadHeaderFromMemory(data, "fuzz.qlp");
    });
}

} // namespace qlc::fuzz
