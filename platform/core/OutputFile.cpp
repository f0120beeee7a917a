// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/OutputFile.h"

#include "common/Failure.h"
#include "platform/core/AnsiText.h"

void OutputFile::open(const QString& path)
{
    closeFile();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Failure(m_file.errorString());
}

void OutputFile::print(const QString& text)
{
    if (!m_file.isOpen())
        throw Failure(QStringLiteral("The file is not open."));
    const QByteArray bytes = AnsiText::encode(text) + "\r\n";
    // A write cut short (the disk filled, a size limit reached) reports no error of its own; writing the
    // rest again gets the system's reason from the write that fails outright.
    for (qsizetype done = 0; done < bytes.size();) {
        m_file.unsetError();
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            throw Failure(m_file.error() != QFileDevice::NoError
                              ? m_file.errorString()
                              : QStringLiteral("The file was not written."));
        done += written;
    }
}

void OutputFile::close()
{
    closeFile();
}

void OutputFile::closeFile()
{
    if (!m_file.isOpen())
        return;
    m_file.unsetError();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        throw Failure(m_file.errorString());
}
