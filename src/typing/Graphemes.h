// Text as the typing test sees it: characters are user-perceived characters
// (extended grapheme clusters, so a letter with its combining marks is one
// character), and two texts are equal when they are canonically equivalent
// (the precomposed "é" equals "e" + U+0301).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The characters of `s`, in order.
std::vector<QString> graphemes(const QString& s);
int64_t graphemeCount(const QString& s);
// Unicode canonical equivalence.
bool canonicallyEqual(const QString& a, const QString& b);
