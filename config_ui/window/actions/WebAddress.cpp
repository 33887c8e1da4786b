#include "config_ui/window/actions/WebAddress.h"

#include "platform/core/text/Text.h"
#include "platform/system/DesktopOpener.h"

#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace qlc {

namespace {

// The opener named by QLC_URL_OPENER when it may be used; empty when unset.
// A name that fails the checks is reported and counts as "nobody opens".
std::optional<std::string> ReplacementOpener()
{
    const char* value = ::secure_getenv("QLC_URL_OPENER");
    if (!value || !*value)
        return std::nullopt;
    const std::string path = value;
    auto refuse = [&](const char* why) {
        std::fprintf(stderr, "qlcsaver: QLC_URL_OPENER is not used: %s\n", why);
        return std::string();
    };
    if (path.front() != '/')
        return refuse("not an absolute path");
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse("not a regular file");
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return refuse("owned by another user");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return refuse("writable by others");
    if (::access(path.c_str(), X_OK) != 0)
        return refuse("not executable");
    return path;
}

// A mail address keeps only the headers that fill in a message to write
// ("subject", "body", "cc", "bcc", in any case and in their order): mail
// programs honour others too ("attach" a file of the user's, "from"), which
// an address from a downloaded file must not set.
std::string MailAddressToOpen(const QUrl& url)
{
    std::string kept;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString& field : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name
            = QUrl::fromPercentEncoding(field.section(QLatin1Char('='), 0, 0).toLatin1()).toLower();
        if (name != QLatin1String("subject") && name != QLatin1String("body") && name != QLatin1String("cc")
            && name != QLatin1String("bcc"))
            continue;
        kept += (kept.empty() ? "?" : "&") + field.toStdString();
    }
    return "mailto:" + url.path(QUrl::FullyEncoded).toStdString() + kept;
}

// An address as a message shows it: a long one by its first 200
// characters (never cut inside one) and its length.
std::string ShownAddress(const std::string& address)
{
    constexpr size_t shown = 200;
    if (address.size() <= shown + 100)
        return address;
    auto continues = [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; };
    size_t end = shown;
    while (end > 0 && continues(address[end]))
        --end;
    const auto characters
        = std::count_if(address.begin(), address.end(), [&](char ch) { return !continues(ch); });
    return address.substr(0, end) + "... (" + std::to_string(characters) + " characters)";
}

} // namespace

std::optional<std::string> WebAddressToOpen(const std::string& address)
{
    std::string text = Trim(address);
    if (text.empty())
        return std::nullopt;
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return std::nullopt;
    if (LowerCase(text.substr(0, 4)) == "www.")
        text = "http://" + text;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return std::nullopt;
    } else if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty())
            return std::nullopt;
        return MailAddressToOpen(url);
    } else {
        return std::nullopt;
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::string UnopenedAddressMessage(const std::string& address)
{
    const bool mail = LowerCase(Trim(address).substr(0, 7)) == "mailto:";
    return "This address could not be opened:\r\n" + ShownAddress(address) + "\r\nNo "
        + (mail ? "e-mail program" : "web browser") + " is set up on this computer to open it.";
}

std::string RefusedAddressMessage(const std::string& address)
{
    return "This address is not opened:\r\n" + ShownAddress(address)
        + "\r\nOnly web addresses (http, https) and e-mail addresses (mailto) are opened.";
}

std::string LongAddressMessage(const std::string& address, size_t openedBytes)
{
    return "This address is not opened:\r\n" + ShownAddress(address) + "\r\nIt is "
        + std::to_string(openedBytes) + " characters long; at most " + std::to_string(kMaxOpenedAddressBytes)
        + " can be handed to a web browser or an e-mail program.";
}

bool OpenWebAddress(const std::string& acceptedAddress)
{
    // Only what the check accepts, whoever opens it.
    const std::optional<std::string> address = WebAddressToOpen(acceptedAddress);
    if (!address || address->size() > kMaxOpenedAddressBytes)
        return false;
    if (const std::optional<std::string> opener = ReplacementOpener()) {
        if (opener->empty())
            return false;
        return RunOpener(*opener, *address);
    }
    return OpenWithDesktop(*address);
}

} // namespace qlc
