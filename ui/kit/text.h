// Conversions between the core's 8-bit strings and Qt's strings. Names
// pass through as UTF-8 bytes.
#pragma once

#include <QString>

#include <string>

namespace sl::ui {

inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQ(const QString& s) {
    QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace sl::ui
