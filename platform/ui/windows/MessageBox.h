#pragma once
// Modal message boxes behind a small interface, so that code below the UI
// layer can show one and tests can record what would have been shown. The
// UI layer installs its own implementation at startup (SetMessageBoxService);
// until then boxes go to standard error and answer with their default button.
#include <mutex>
#include <string>
#include <vector>

namespace qlc {

enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string caption; // empty: the application's title
    std::string text; // UTF-8; "\r\n" breaks a line
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally and returns the button the user chose.
    virtual MessageBoxResult Show(const MessageBoxRequest& request) = 0;
};

// The process-wide service (never null). Shows an error box with one OK button.
MessageBoxService& CurrentMessageBox();
// Installs service (not owned; nullptr restores the default); returns the previous one.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);

MessageBoxResult ShowMessageBox(const std::string& text, MessageBoxIcon icon = MessageBoxIcon::None,
    MessageBoxButtons buttons = MessageBoxButtons::Ok, const std::string& caption = {});
inline void ShowErrorBox(const std::string& text)
{
    ShowMessageBox(text, MessageBoxIcon::Error, MessageBoxButtons::Ok);
}

// Writes each box to standard error and answers with the first button.
class StderrMessageBox : public MessageBoxService {
public:
    MessageBoxResult Show(const MessageBoxRequest& request) override;
};

// Records every box; answers with `answer` (Ok by default). Thread-safe.
class RecordingMessageBox : public MessageBoxService {
public:
    MessageBoxResult Show(const MessageBoxRequest& request) override;
    std::vector<MessageBoxRequest> Shown() const;
    void Clear();
    void SetAnswer(MessageBoxResult answer);

private:
    mutable std::mutex m_mutex;
    std::vector<MessageBoxRequest> m_shown;
    MessageBoxResult m_answer = MessageBoxResult::Ok;
};

// Installs a service for the lifetime of the object, then restores the previous one.
class ScopedMessageBoxService {
public:
    explicit ScopedMessageBoxService(MessageBoxService& service)
        : m_previous(SetMessageBoxService(&service))
    {
    }
    ~ScopedMessageBoxService() { SetMessageBoxService(m_previous); }
    ScopedMessageBoxService(const ScopedMessageBoxService&) = delete;
    ScopedMessageBoxService& operator=(const ScopedMessageBoxService&) = delete;

private:
    MessageBoxService* m_previous;
};

} // namespace qlc
