// Text, number and system helpers shared by the program's subsystems.
#pragma once

#include <functional>
#include <string>

// StripInvalidPathChars (shared with the wizard conversion library).
#include "platform/helpers.h"
// IsNumberText (shared with the wizard conversion library).
#include "extora/numeric_text.h"

namespace util {

// Shortens to at most maxLength characters: a prefix, "..." and the tail. The
// prefix is the first 3 characters (a drive such as "C:\") when the text
// holds ":" and is at least 16 characters long, else empty. Unchanged when
// maxLength is not below the length.
void ShortenPathWithEllipsis(std::string& text, int maxLength);

// Replaces, in this order and each throughout the text before the next:
// \a \b \f \n \r \t \v \? \' \" and last \\ (so backslash, backslash, n
// gives a backslash and a line feed).
void ExpandEscapeSequences(std::string& text);

// Appends the system's text for the calling thread's last error (errno).
void AppendLastErrorText(std::string& text);

// True when the text holds an ASCII letter or digit.
bool ContainsAlphanumeric(const char* text);

// Copies n characters of the field (when given) into dest, removes their
// trailing blanks and terminates the text. dest holds at least n + 1.
void CopyTrimTrailingBlanks(const char* source, char* dest, int n);
// The same for a field held as text.
std::string CopyTrimTrailingBlanks(const std::string& field);

// Leading blanks and tabs, a decimal number (C locale), trailing blanks and
// tabs, and nothing else. A result of 0 counts only when the number text
// starts with "0".
bool ParseNumberText(const char* text, double& value);

// Replaces the first occurrence of oldTag by newTag, or appends " - " and
// newTag when oldTag does not occur.
void ReplaceOrAppendNameTag(std::string& text, const std::string& oldTag, const std::string& newTag);

// The running kernel's version: 0 major, 1 minor, 2 build (patch) number,
// 3 platform identifier (2, the modern family); other fields 0.
int GetOSVersionValue(int field);

// Registry stand-in: the default value of a key lives in the per-user
// settings file, section "<root>\<subkey>", key "@". Returns 0 with the value
// (at most 260 characters) or 2 (not found).
enum RegistryRoot { HKEY_CLASSES_ROOT = 0, HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2, HKEY_USERS = 3 };
int ReadRegistryDefaultValue(RegistryRoot root, const std::string& subKey, std::string& value);
// The section name a registry key maps to.
std::string RegistrySectionName(RegistryRoot root, const std::string& subKey);

// Opens an HTML file in the desktop's browser: starts "xdg-open" with the
// path as its one argument (no shell, so blanks and special characters in
// the path stay part of it). True when the opener could be started.
bool ShellOpenHtmlFile(const std::string& path);
// Tests name another opener program (empty restores "xdg-open").
void SetHtmlOpenerForTesting(const std::string& program);

// The main frame's input-details writer. The shell installs it when its main
// frame exists; without one WriteInputDetailsFromMainFrame does nothing.
void SetMainFrameInputDetailsWriter(std::function<void(int flag)> writer);
void WriteInputDetailsFromMainFrame(int flag);

}  // namespace util
