// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>

// Resident memory of this process from /proc/self/status, in kilobytes: VmRSS now, VmHWM the peak so
// far. -1 where the system has no such file.
inline long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long residentKilobytes()
{
    return statusKilobytes("VmRSS");
}

inline long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM");
}
