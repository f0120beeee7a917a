// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/Services.h"

#include <QFile>
#include <QString>

// A text file opened for output, as the program writes its saved results: open() creates the file, or
// empties an existing one, without asking; print() writes one text in the system's 8-bit character set
// (see AnsiText) followed by CR LF, whole; close() closes it. Writes go straight to the file system, so
// a failing write (a full disk) fails in print() itself, not later at close, with the system's own
// description ("No space left on device", "File too large") even when part of the text was written.
//
// open() and print() throw Failure with the file system's own description. print() on a file that is
// not open throws too. close() on a file that is not open does nothing; a failure while closing throws.
// The file is closed when the object goes.
class OutputFile {
public:
    OutputFile() = default;
    virtual ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Virtual for doubles that fail them on request; open() does not go through close().
    virtual void open(const QString& path);
    virtual void print(const QString& text);
    virtual void close();
    bool isOpen() const { return m_file.isOpen(); }

private:
    void closeFile();
    QFile m_file;
};

// Files on the file system, as the program writes them.
class StandardFileService : public FileService {
public:
    std::unique_ptr<OutputFile> newOutputFile() override { return std::make_unique<OutputFile>(); }
};
