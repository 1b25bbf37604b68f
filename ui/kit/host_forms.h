// The forms an FTP host field takes, shown in the field while it is empty
// and as its tool tip, so that a port, TLS or an IPv6 address can be given
// without a look in the help.
#pragma once

#include <QLineEdit>

namespace sl::ui {

inline void ShowFtpHostForms(QLineEdit* field) {
    field->setPlaceholderText(QStringLiteral("ftp.example.org, ftps://ftp.example.org, sftp://host, [2001:db8::1]:21"));
    field->setToolTip(
        QStringLiteral("A name or address, with :port when not 21; ftps://host for FTP over TLS, sftp://host for SFTP; "
                       "an IPv6 address in brackets"));
}

}  // namespace sl::ui
