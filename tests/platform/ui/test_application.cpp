// The message loop's answer to a program asked to end: modal loops are
// left, and message boxes asked for then answer at once as if cancelled,
// their message on standard error.
#include "platform/ui/Application.h"
#include "platform/ui/windows/WidgetMessageBox.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qlc;

namespace {

// A widget application on the off-screen platform, made once per process;
// false when another kind of application was made first.
bool EnsureWidgetApp()
{
    if (!QCoreApplication::instance()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Clears the request however the test ends: the application is the process's.
struct TerminationCleared {
    ~TerminationCleared()
    {
        TApplication::Instance().ClearTerminate();
        TApplication::Instance().SetTerminationCheck({});
        TApplication::Instance().SetOnIdle({});
    }
};

} // namespace

TEST(Termination, AModalLoopIsLeftWhenTheProgramIsAskedToEnd)
{
    if (!EnsureWidgetApp())
        GTEST_SKIP() << "another kind of application runs";
    const TerminationCleared cleared;
    TApplication& app = TApplication::Instance();
    // Asked by the entry's check (a signal) or directly (RequestTerminate).
    for (const bool byCheck : { true, false }) {
        bool signalled = false;
        app.SetTerminationCheck([&] { return signalled; });
        int idleCalls = 0;
        app.SetOnIdle([&] {
            if (++idleCalls == 10) {
                if (byCheck)
                    signalled = true;
                else
                    app.RequestTerminate();
            }
        });
        // A window that never finishes by itself (but gives up long after).
        int askedAfter = 0;
        app.RunModalLoop([&] { return app.TerminateRequested() && ++askedAfter > 1000; });
        EXPECT_EQ(idleCalls, 10) << byCheck;
        EXPECT_LE(askedAfter, 1) << byCheck; // the window had its say once
        app.ClearTerminate();
        app.SetTerminationCheck({});
    }
}

TEST(Termination, AMessageBoxAskedForThenAnswersAsIfCancelled)
{
    if (!EnsureWidgetApp())
        GTEST_SKIP() << "another kind of application runs";
    const TerminationCleared cleared;
    TApplication::Instance().RequestTerminate();
    struct Case {
        MessageBoxButtons buttons;
        MessageBoxResult answer;
    };
    for (const Case c : { Case { MessageBoxButtons::Ok, MessageBoxResult::Ok },
             Case { MessageBoxButtons::OkCancel, MessageBoxResult::Cancel },
             Case { MessageBoxButtons::YesNo, MessageBoxResult::No },
             Case { MessageBoxButtons::YesNoCancel, MessageBoxResult::Cancel } }) {
        WidgetMessageBox boxes;
        // Should a box be shown after all, it is closed rather than waited for.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [] { QApplication::closeAllWindows(); });
        closer.start(2000);
        testing::internal::CaptureStderr();
        const MessageBoxResult answer = boxes.Show(
            { "", "The wallpaper could not be written\r\nto here.", MessageBoxIcon::Question, c.buttons });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << static_cast<int>(c.buttons);
        EXPECT_NE(err.find("The wallpaper could not be written"), std::string::npos) << err;
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()); // nothing was shown
    }
}
