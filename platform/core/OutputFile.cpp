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
    m_file.unsetError();
    if (m_file.write(bytes) != bytes.size())
        throw Failure(m_file.errorString());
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
