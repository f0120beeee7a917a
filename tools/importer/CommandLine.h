// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ImportOptions.h"

#include <string>
#include <vector>

// Parses the arguments of lumenquill-import (without argv[0]).
// On success error() is empty; otherwise it holds a one-line message for the user
// and options() must not be used.
class CommandLine {
public:
    explicit CommandLine(const std::vector<std::string>& arguments);

    const ImportOptions& options() const { return m_options; }
    const std::string& error() const { return m_error; }

    static std::string helpText();

private:
    void parse(const std::vector<std::string>& arguments);

    ImportOptions m_options;
    std::string m_error;
};
