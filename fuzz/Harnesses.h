#pragma once
// The fuzz harnesses: one per reader of outside input, each feeding the bytes
// to the entry point the program itself uses. The libFuzzer programs
// (main.cpp) and the replay test (tests/fuzz) run the same harnesses.
//
// A harness swallows the errors the readers raise for bad input (all of them
// runtime errors: PictureError, IncorrectProjectFile, FormTextError, ...); a
// logic error (std::out_of_range, std::length_error, ...), std::bad_alloc, a
// crash, a sanitizer report or a broken promise (a file written outside the
// run's folder) ends the process.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace qlc::fuzz {

using Input = std::span<const uint8_t>;

struct Harness {
    std::string_view name; // as in fuzz/targets.txt
    void (*run)(Input data);
};

// Every harness, in the order of fuzz/targets.txt.
std::span<const Harness> Harnesses();
// nullptr when there is none of that name.
const Harness* FindHarness(std::string_view name);

// Runs f, ignoring the runtime errors that report bad input.
template <class F> void IgnoringInputErrors(F&& f)
{
    try {
        f();
    } catch (const std::runtime_error&) {
    }
}

// Once per process before the first input: the headless platform for the
// window reader, quiet logging.
void PrepareProcess();

// Stops the process with a message when a harness finds a promise broken
// (not an exception: the program under test may catch those).
[[noreturn]] void Fail(std::string_view what);

void RunPackage(Input data);
void RunPackageRecords(Input data);
void RunSettings(Input data);
void RunContainer(Input data);
void RunContainerPlay(Input data);
void RunSprites(Input data);
void RunPictureJpeg(Input data);
void RunPictureBmp(Input data);
void RunPictureGif(Input data);
void RunPicturePng(Input data);
void RunGifPlayer(Input data);
void RunIni(Input data);
void RunUIDescription(Input data);
void RunFormParse(Input data);
void RunFormBuild(Input data);
void RunUserSettings(Input data);
void RunSettingsDialog(Input data);
void RunThumbnails(Input data);

} // namespace qlc::fuzz
