#pragma once

// The decimal separator of the user's locale, as the system keeps it; '.' where
// it tells none.
char LocaleDecimalPoint();
