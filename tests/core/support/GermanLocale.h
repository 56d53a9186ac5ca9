#pragma once

/// While it lives, the C library prints and parses numbers with a decimal comma.
class GermanLocale {
public:
    GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    ~GermanLocale();
};
