#pragma once

#include <ostream>
#include <string>

// The credits a player reads with --credits: the package's credits text of the interface
// language the locale picks ("credits/<folder>.txt"), the English one when that language has
// none. Returns false, writing nothing, when the package has no credits.
bool writeCredits(const std::string& packageDir, const std::string& locale, std::ostream& out);
