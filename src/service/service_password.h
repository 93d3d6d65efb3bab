#pragma once

#include <string>

// The service pass word is never kept in the program: the INI file holds a
// salted, stretched hash of it ("pbkdf2-sha256$iterations$salt$hash", salt
// and hash in hex), and a typed word is checked against that.

// The stored form of `word` with the given salt (hex) and iteration count.
std::string HashServicePassword(const std::string& word, const std::string& saltHex, int iterations);

// True when `typed` (exactly, case and blanks included) is the word whose
// stored form is `stored`. A stored form that cannot be read matches
// nothing.
bool ServicePasswordMatches(const std::string& typed, const std::string& stored);
