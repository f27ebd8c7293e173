// The SQL dialect the windows were written in, installed on every SQLite connection: the words True
// and False, LIKE with its own wildcards and without regard to case, Val, Int, InStr, IsNull, and a text
// order that ignores case and puts umlauts beside their base letters, for columns and for what Trim gives.

#include "platform/database_internal.h"
#include "platform/numeric.h"

#include <QLocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A digit never starts a word; words may go on with digits, underscore and $.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

bool opensQuoted(QChar c) { return c == u'\'' || c == u'"' || c == u'`' || c == u'['; }

// Position of the character that closes the literal or bracketed name opening at `open` (the text's
// length when it is not closed). A doubled quote stands for itself inside a quoted literal.
qsizetype closingOf(const QString &sql, qsizetype open)
{
    const QChar close = sql[open] == u'[' ? QChar(u']') : sql[open];
    const qsizetype n = sql.size();
    qsizetype j = open + 1;
    while (j < n) {
        if (sql[j] == close) {
            // Brackets have no doubling rule, so the first ] always closes. In quotes, 'it''s'
            // steps over the doubled pair and closes at the last quote.
            if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                j += 2;
                continue;
            }
            return j;
        }
        ++j;
    }
    return n;
}

bool opensComment(const QString &sql, qsizetype i)
{
    // The two-hyphen line comment is the only comment form that the scanners step over.
    return sql[i] == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-';
}

// End of the line comment starting at `i` (the line feed stays outside).
qsizetype commentEnd(const QString &sql, qsizetype i)
{
    const qsizetype lineFeed = sql.indexOf(u'\n', i);
    return lineFeed < 0 ? sql.size() : lineFeed;
}

// ---- UTF-8 decoding --------------------------------------------------------------------------------

inline char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end)
{
    // Advances p past one code point. A byte that fits no lead pattern gives U+FFFD and uses only
    // that byte. A sequence cut short, by the end or by a byte that is not a continuation byte,
    // gives the bits gathered so far and leaves p at that byte.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return 0xFFFD;
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

inline char32_t lowerChar(char32_t c)
{
    // ASCII is lowered by hand; everything else goes through Qt's Unicode lower-casing.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toLower(c);
}

// ---- collation --------------------------------------------------------------------------------------

// Base letter and accent weight of a lower-case letter; ß and the ligatures expand to two letters.
struct Folded
{
    char32_t base[2];
    int count;
    int accent;
};

Folded foldChar(char32_t c)
{
    // Case is folded first, so Ä and ä give the same base and accent.
    c = lowerChar(c);
    if (c < 0x80)
        return {{c, 0}, 1, 0};
    // The umlauts keep their base letter with weight 4, which places them after the plain letter
    // and after any decomposed accent (weights 1 to 3). ß compares as s s, and æ and œ as two
    // letters.
    switch (c) {
    case U'ä': return {{U'a', 0}, 1, 4};
    case U'ö': return {{U'o', 0}, 1, 4};
    case U'ü': return {{U'u', 0}, 1, 4};
    case U'ß': return {{U's', U's'}, 2, 5};
    case U'æ': return {{U'a', U'e'}, 2, 6};
    case U'œ': return {{U'o', U'e'}, 2, 6};
    case U'ø': return {{U'o', 0}, 1, 7};
    default: break;
    }
    // Other letters whose canonical decomposition starts with an ASCII letter (é, for example)
    // sort with that letter. Anything else keeps its own code point and weight 0, so it sorts
    // after every ASCII base.
    const QString decomposition = QChar::decomposition(c);
    if (!decomposition.isEmpty() && QChar::decompositionTag(c) == QChar::Canonical) {
        const char32_t first = decomposition.at(0).unicode();
        if (first < 0x80)
            return {{lowerChar(first), 0}, 1, 1 + int(decomposition.size() > 1 ? decomposition.at(1).unicode() % 3 : 0)};
    }
    return {{c, 0}, 1, 0};
}

// Walks a UTF-8 text as the sequence of base letters that collate compares. A two-letter fold
// hands out its second letter on the next call, with the same accent weight, so ß matches ss
// letter for letter at the base level.
class FoldIterator
{
public:
    FoldIterator(const void *data, int size)
        : m_p(static_cast<const unsigned char *>(data)), m_end(m_p + size) {}
    // Next base letter and its accent weight; false at the end.
    bool next(char32_t &base, int &accent)
    {
        if (m_pending) {
            base = m_pendingChar;
            accent = m_pendingAccent;
            m_pending = false;
            return true;
        }
        if (m_p >= m_end)
            return false;
        if (*m_p < 0x80) {
            const unsigned char c = *m_p++;
            base = (c >= 'A' && c <= 'Z') ? c + 32 : c;
            accent = 0;
            return true;
        }
        const Folded f = foldChar(decodeUtf8(m_p, m_end));
        base = f.base[0];
        accent = f.accent;
        if (f.count == 2) {
            m_pending = true;
            m_pendingChar = f.base[1];
            m_pendingAccent = f.accent;
        }
        return true;
    }

private:
    const unsigned char *m_p;
    const unsigned char *m_end;
    bool m_pending = false;
    char32_t m_pendingChar = 0;
    int m_pendingAccent = 0;
};

// Gives a negative, zero or positive result, as SQLite collations must. Base letters decide first,
// then the first accent difference, and a text that is a prefix of the other sorts first. So
// Muller < Müller (accent 0 before 4 at the second letter) < Mulles (r before s), and Strasse <
// Straße.
int collate(int n1, const void *s1, int n2, const void *s2)
{
    // Fast path for plain ASCII texts.
    {
        const auto *a = static_cast<const unsigned char *>(s1);
        const auto *b = static_cast<const unsigned char *>(s2);
        const int n = std::min(n1, n2);
        int i = 0;
        for (; i < n; ++i) {
            unsigned char ca = a[i], cb = b[i];
            // Stops at the first non-ASCII byte in either text and falls through to the full
            // comparison from the start. A difference found earlier among ASCII letters has
            // already decided.
            if ((ca | cb) & 0x80)
                break;
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        // Both texts were plain ASCII up to the shorter length, so the longer one follows; abc
        // sorts before ABCD.
        if (i == n) {
            if (n1 == n2)
                return 0;
            return n1 < n2 ? -1 : 1;
        }
    }
    // Primary: base letters; on a tie the accents decide (plain before umlaut); case never does.
    int accentOrder = 0;
    FoldIterator ia(s1, n1), ib(s2, n2);
    for (;;) {
        char32_t ca = 0, cb = 0;
        int aa = 0, ab = 0;
        const bool ha = ia.next(ca, aa);
        const bool hb = ib.next(cb, ab);
        // A text that runs out first sorts first, whatever the accents. Only texts with the same
        // base letters throughout fall back to the kept accent difference.
        if (!ha || !hb) {
            if (ha != hb)
                return ha ? 1 : -1;
            return accentOrder;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Only the first accent difference is kept, and any later base-letter difference overrides
        // it.
        if (accentOrder == 0 && aa != ab)
            accentOrder = aa < ab ? -1 : 1;
    }
}

int collationCallback(void *, int n1, const void *s1, int n2, const void *s2)
{
    return collate(n1, s1, n2, s2);
}

// ---- LIKE -------------------------------------------------------------------------------------------

struct PatternToken
{
    // The dialect's wildcards: * a run of any length, ? any one character, # one digit, [..] a
    // class that ! at its start negates.
    enum Kind { Char, AnyRun, AnyOne, Digit, Class } kind;
    char32_t c = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

struct Pattern
{
    std::vector<PatternToken> tokens;
    // "*literal*" and "literal*" patterns are common enough to earn a direct search.
    enum Shape { General, Contains, Prefix, Exact } shape = General;
    // The plain characters of the pattern for the Contains, Prefix and Exact shapes; unused for
    // General.
    std::u32string literal;
};

// Lower-cases a UTF-8 text into code points; LIKE compares these.
void appendFolded(const unsigned char *p, const unsigned char *end, std::u32string &out)
{
    // Only case is folded here, not accents, so LIKE 'a*' does not match ä.
    while (p < end) {
        if (*p < 0x80) {
            const unsigned char c = *p++;
            out.push_back((c >= 'A' && c <= 'Z') ? c + 32 : c);
        } else {
            out.push_back(lowerChar(decodeUtf8(p, end)));
        }
    }
}

std::u32string foldedText(const unsigned char *p, int size)
{
    std::u32string out;
    out.reserve(size);
    appendFolded(p, p + size, out);
    return out;
}

// Compiles a pattern that has already been case-folded into tokens, then sorts it into a shape so
// that common patterns skip the general matcher. The caller owns the returned object.
Pattern *compilePattern(const std::u32string &pat, char32_t escape)
{
    auto *pattern = new Pattern;
    for (size_t i = 0; i < pat.size(); ++i) {
        PatternToken t;
        const char32_t c = pat[i];
        // The escape makes the next character literal. An escape at the very end is handled as if
        // there were no escape.
        if (escape && c == escape && i + 1 < pat.size()) {
            t.kind = PatternToken::Char;
            t.c = pat[++i];
        } else if (c == U'*') {
            // Runs of stars collapse into one AnyRun, so **a** compiles like *a* and is still seen
            // as a Contains pattern.
            if (!pattern->tokens.empty() && pattern->tokens.back().kind == PatternToken::AnyRun)
                continue;
            t.kind = PatternToken::AnyRun;
        } else if (c == U'?') {
            t.kind = PatternToken::AnyOne;
        } else if (c == U'#') {
            t.kind = PatternToken::Digit;
        } else if (c == U'[') {
            size_t j = i + 1;
            const size_t close = pat.find(U']', j + (j < pat.size() && pat[j] == U'!' ? 1 : 0) + 0);
            if (close == std::u32string::npos) {
                t.kind = PatternToken::Char; // an unclosed bracket stands for itself
                t.c = c;
            } else {
                t.kind = PatternToken::Class;
                if (j < close && pat[j] == U'!') {
                    t.negate = true;
                    ++j;
                }
                for (; j < close; ++j) {
                    // A dash between two characters makes a range: [a-f0] gives a–f and 0–0. A
                    // dash first or last in the class is an ordinary member.
                    if (j + 2 < close && pat[j + 1] == U'-') {
                        t.ranges.emplace_back(pat[j], pat[j + 2]);
                        j += 2;
                    } else {
                        t.ranges.emplace_back(pat[j], pat[j]);
                    }
                }
                // The pattern text was folded before compiling, so [A-Z] matches like [a-z].
                i = close;
            }
        } else {
            t.kind = PatternToken::Char;
            t.c = c;
        }
        pattern->tokens.push_back(std::move(t));
    }
    // Recognise the plain shapes.
    const auto &tk = pattern->tokens;
    auto literalBetween = [&](size_t from, size_t to, std::u32string &out) {
        for (size_t k = from; k < to; ++k) {
            if (tk[k].kind != PatternToken::Char)
                return false;
            out.push_back(tk[k].c);
        }
        return true;
    };
    // Checked in this order: *abc* is Contains, abc* Prefix, abc Exact. A lone * is a Prefix with
    // an empty literal and matches any text; an empty pattern is Exact and matches only the empty
    // text.
    const size_t n = tk.size();
    std::u32string lit;
    if (n >= 2 && tk.front().kind == PatternToken::AnyRun && tk.back().kind == PatternToken::AnyRun
        && literalBetween(1, n - 1, lit)) {
        pattern->shape = Pattern::Contains;
        pattern->literal = lit;
    } else if (n >= 1 && tk.back().kind == PatternToken::AnyRun && literalBetween(0, n - 1, lit)) {
        pattern->shape = Pattern::Prefix;
        pattern->literal = lit;
    } else if (literalBetween(0, n, lit)) {
        pattern->shape = Pattern::Exact;
        pattern->literal = lit;
    }
    return pattern;
}

// The general matcher handles AnyRun itself before it calls this, so the AnyRun case only
// completes the switch.
inline bool tokenMatches(const PatternToken &t, char32_t c)
{
    switch (t.kind) {
    case PatternToken::Char: return t.c == c;
    case PatternToken::AnyOne: return true;
    case PatternToken::Digit: return c >= U'0' && c <= U'9';
    case PatternToken::Class: {
        bool in = false;
        for (const auto &r : t.ranges) {
            if (c >= r.first && c <= r.second) {
                in = true;
                break;
            }
        }
        // negate flips the result, so [!0-9] accepts any character that is not a digit.
        return in != t.negate;
    }
    case PatternToken::AnyRun: return true;
    }
    return false;
}

bool matchPattern(const Pattern &pattern, const char32_t *text, size_t n)
{
    switch (pattern.shape) {
    case Pattern::Contains: {
        const auto &lit = pattern.literal;
        if (lit.empty())
            return true;
        if (lit.size() > n)
            return false;
        // Tries every start position, first comparing one character before the full compare; a
        // 2-letter literal in a 5-character text tries starts 0 to 3.
        const size_t last = n - lit.size();
        for (size_t i = 0; i <= last; ++i) {
            if (text[i] == lit[0] && std::char_traits<char32_t>::compare(text + i, lit.data(), lit.size()) == 0)
                return true;
        }
        return false;
    }
    case Pattern::Prefix:
        return pattern.literal.size() <= n
               && std::char_traits<char32_t>::compare(text, pattern.literal.data(), pattern.literal.size()) == 0;
    case Pattern::Exact:
        return pattern.literal.size() == n
               && std::char_traits<char32_t>::compare(text, pattern.literal.data(), n) == 0;
    case Pattern::General:
        break;
    }
    const auto &tk = pattern.tokens;
    const size_t m = tk.size();
    // Greedy match with one backtrack point. starP remembers the latest star and starT the text
    // position it was last tried from. On a mismatch the star takes one more character and
    // matching resumes just after it.
    size_t p = 0, t = 0;
    size_t starP = SIZE_MAX, starT = 0;
    while (t < n) {
        if (p < m && tk[p].kind == PatternToken::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < m && tokenMatches(tk[p], text[t])) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars at the end match an empty rest, so the General pattern a?* matches ab.
    while (p < m && tk[p].kind == PatternToken::AnyRun)
        ++p;
    return p == m;
}

// Checks only the digit and separator positions for yyyy-mm-dd and yyyy-mm-dd hh:mm:ss, not
// whether month or day are in range. The caller makes sure size is 10 or 19 before calling.
bool isIsoDate(const unsigned char *p, int size)
{
    auto digits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (p[i] < '0' || p[i] > '9')
                return false;
        return true;
    };
    if (!(digits(0, 4) && p[4] == '-' && digits(5, 7) && p[7] == '-' && digits(8, 10)))
        return false;
    return size == 10
           || (p[10] == ' ' && digits(11, 13) && p[13] == ':' && digits(14, 16) && p[16] == ':' && digits(17, 19));
}

// Destructor handed to sqlite3_set_auxdata for a compiled pattern.
void deletePattern(void *p) { delete static_cast<Pattern *>(p); }

// The case-folded text LIKE compares for a value: numbers as they are shown (decimal comma), and dates,
// which are stored as ISO text, in their shown form "dd.mm.yyyy" as the filter bars type them.
void foldLikeText(sqlite3_value *v, std::u32string &out)
{
    out.clear();
    QByteArray converted;
    const unsigned char *p;
    int size;
    // Floats become their shown number text, so a filter typed with a decimal comma can find them.
    // Integers and texts are taken in SQLite's text form.
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        converted = numberAsText(sqlite3_value_double(v)).toUtf8();
        p = reinterpret_cast<const unsigned char *>(converted.constData());
        size = int(converted.size());
    } else {
        p = sqlite3_value_text(v);
        size = sqlite3_value_bytes(v);
        if ((size == 10 || size == 19) && isIsoDate(p, size)) {
            const QByteArray iso(reinterpret_cast<const char *>(p), size);
            // yyyy-mm-dd hh:mm:ss becomes dd.mm.yyyy hh:mm:ss, and a date alone becomes
            // dd.mm.yyyy.
            converted = iso.mid(8, 2) + '.' + iso.mid(5, 2) + '.' + iso.left(4);
            if (size == 19)
                converted += ' ' + iso.mid(11);
            p = reinterpret_cast<const unsigned char *>(converted.constData());
            size = int(converted.size());
        }
    }
    appendFolded(p, p + size, out);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value[, escape]) — SQLite's argument order for "value LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The compiled pattern is kept as SQLite auxdata on the pattern argument, so it is built once
    // while that argument stays the same. The first row, or any row after SQLite dropped it,
    // compiles it anew.
    const Pattern *pattern = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<Pattern> compiled;
    if (!pattern) {
        char32_t escape = 0;
        // Only the first character of the escape argument counts. It is lowered so that it
        // compares with the folded pattern; NULL or an empty text means no escape.
        if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
            const auto *e = sqlite3_value_text(argv[2]);
            const auto *end = e + sqlite3_value_bytes(argv[2]);
            if (e < end)
                escape = lowerChar(decodeUtf8(e, end));
        }
        const auto *pt = sqlite3_value_text(argv[0]);
        compiled.reset(compilePattern(foldedText(pt, sqlite3_value_bytes(argv[0])), escape));
        pattern = compiled.get();
    }
    // One buffer per thread is reused for every row of every statement; thread_local keeps
    // statements on different threads apart.
    thread_local std::u32string buffer;
    foldLikeText(argv[1], buffer);
    sqlite3_result_int(ctx, matchPattern(*pattern, buffer.data(), buffer.size()) ? 1 : 0);
    // Kept for the next rows of the statement; handed over last, because SQLite may free it at once.
    if (compiled)
        sqlite3_set_auxdata(ctx, 0, compiled.release(), deletePattern);
}

// ---- Val, Int, InStr ----------------------------------------------------------------------------------

QString valueText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultNumber(sqlite3_context *ctx, double d)
{
    // Whole numbers within this bound come back as integers, so Val('12') gives 12 rather than
    // 12.0 and compares as an integer column does; all others stay floating point.
    if (std::floor(d) == d && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

void valFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    // Values that are not numbers, blobs included, are read as text and converted with
    // numericValue.
    default: resultNumber(ctx, numericValue(valueText(argv[0])));
    }
}

void intFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    // Floors rather than truncates, so Int(-2.5) gives -3.
    case SQLITE_FLOAT: resultNumber(ctx, std::floor(sqlite3_value_double(argv[0]))); return;
    default: {
        const QString text = valueText(argv[0]);
        // Text is tried as a locale number first, then with the strict parser.
        std::optional<double> d = parseLocaleNumber(text);
        if (!d)
            d = numericValueStrict(text);
        // A text that is no number sorts first instead of stopping the whole query.
        if (!d)
            sqlite3_result_null(ctx);
        else
            resultNumber(ctx, std::floor(*d));
    }
    }
}

void instrFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // With three arguments it is InStr(start, text, search), with two InStr(text, search). start
    // is 1-based and raised to at least 1, and a NULL start gives NULL.
    int start = 1;
    int first = 0;
    if (argc == 3) {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        start = std::max(1, sqlite3_value_int(argv[0]));
        first = 1;
    }
    if (sqlite3_value_type(argv[first]) == SQLITE_NULL || sqlite3_value_type(argv[first + 1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString hay = valueText(argv[first]);
    const QString needle = valueText(argv[first + 1]);
    // An empty text contains nothing, not even the empty text: a search for "" passes over empty fields.
    if (hay.isEmpty() || start > hay.size() + (needle.isEmpty() ? 1 : 0)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const qsizetype at = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    // The search ignores case; the result is a 1-based position counted in UTF-16 units, or 0 when
    // absent.
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

} // namespace

namespace jet {

// Matches the way the SQL LIKE does, with the same compile and match, but with no escape character
// and no conversion of numbers or dates.
bool like(const QString &text, const QString &pattern)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    std::unique_ptr<Pattern> compiled(
        compilePattern(foldedText(reinterpret_cast<const unsigned char *>(p.constData()), p.size()), 0));
    const std::u32string folded = foldedText(reinterpret_cast<const unsigned char *>(t.constData()), t.size());
    return matchPattern(*compiled, folded.data(), folded.size());
}

// Same order as the JETTEXT collation, for sorting done outside SQL.
int compareText(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return collate(ua.size(), ua.constData(), ub.size(), ub.constData());
}

namespace {

// The dialect's functions that give a text; their results compare and sort as the text columns do.
bool isTextFunction(QStringView word)
{
    for (const char16_t *name : {u"trim", u"ltrim", u"rtrim"})
        if (word.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The parentheses of the argument list that follows position `from` (blanks allowed before it), stepping
// over literals; {-1, -1} when no complete list follows.
std::pair<qsizetype, qsizetype> argumentList(const QString &sql, qsizetype from)
{
    const qsizetype n = sql.size();
    qsizetype k = from;
    while (k < n && sql[k].isSpace())
        ++k;
    if (k >= n || sql[k] != u'(')
        return {-1, -1};
    int depth = 0;
    // Nested parentheses count, so IsNull(f(a)) gives the outer pair. Quoted text is skipped
    // whole, so a parenthesis inside a literal never closes the list.
    for (qsizetype m = k; m < n; ++m) {
        const QChar d = sql[m];
        if (opensQuoted(d)) {
            m = closingOf(sql, m);
            continue;
        }
        if (d == u'(')
            ++depth;
        else if (d == u')' && --depth == 0)
            return {k, m};
    }
    return {-1, -1};
}

} // namespace

// Copies the statement piece by piece and changes only unqualified words: True and False become -1
// and 0, IsNull gets rewritten, and Trim, LTrim and RTrim get the collation. The arguments of a
// rewritten call go through this function again, so a True nested inside them is replaced too.
QString rewriteSql(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (opensQuoted(c) || opensComment(sql, i)) {
            // Literals, names in brackets or quotes and comments are copied as they stand.
            const qsizetype end = opensQuoted(c) ? std::min(n, closingOf(sql, i) + 1) : commentEnd(sql, i);
            out.append(QStringView(sql).mid(i, end - i));
            i = end;
            continue;
        }
        // A number is copied whole with its letters and dots, so the e in 1e5 is never taken for
        // the start of a word.
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (isWordChar(sql[j]) || sql[j] == u'.'))
                ++j;
            out.append(QStringView(sql).mid(i, j - i));
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // A word after a dot names a column or table, so t.True keeps its spelling.
            const bool qualified = i > 0 && sql[i - 1] == u'.';
            if (!qualified && word.compare(u"true", Qt::CaseInsensitive) == 0) {
                out.append(u"-1");
            } else if (!qualified && word.compare(u"false", Qt::CaseInsensitive) == 0) {
                out.append(u"0");
            } else if (!qualified && word.compare(u"isnull", Qt::CaseInsensitive) == 0) {
                // IsNull(a) becomes (-((a) IS NULL)). Without a complete argument list the word is
                // copied as it stands.
                const auto [open, close] = argumentList(sql, j);
                if (close >= 0) {
                    // Negated so that the answer is a Yes/No value (-1/0) and "IsNull(x) = True" holds.
                    out.append(u"(-((");
                    out.append(rewriteSql(sql.mid(open + 1, close - open - 1)));
                    out.append(u") IS NULL))");
                    i = close + 1;
                    continue;
                }
                out.append(word);
            } else if (!qualified && isTextFunction(word)) {
                const auto [open, close] = argumentList(sql, j);
                if (close >= 0) {
                    // A function result has no collation of its own: without this, Trim(Hersteller) would
                    // compare and sort case- and umlaut-sensitively, unlike the column it reads.
                    out.append(word);
                    out.append(u'(');
                    out.append(rewriteSql(sql.mid(open + 1, close - open - 1)));
                    out.append(u") COLLATE JETTEXT");
                    i = close + 1;
                    continue;
                }
                out.append(word);
            } else {
                out.append(word);
            }
            i = j;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

} // namespace jet

namespace dbimpl {

// like and instr are registered under SQLite's own names, so on this connection they take the
// place of the built-in LIKE operator and instr. The deterministic flag lets SQLite treat equal
// arguments as giving equal results.
void installDialect(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, collationCallback);
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "val", 1, flags, nullptr, valFunction, nullptr, nullptr);
    sqlite3_create_function(db, "int", 1, flags, nullptr, intFunction, nullptr, nullptr);
    sqlite3_create_function(db, "instr", 2, flags, nullptr, instrFunction, nullptr, nullptr);
    sqlite3_create_function(db, "instr", 3, flags, nullptr, instrFunction, nullptr, nullptr);
}

// Splits a statement into words, numbers, strings, quoted or bracketed names and single
// punctuation characters, each with its start, length and parenthesis depth; blanks and line
// comments are dropped. Both parentheses of a pair carry the depth outside them.
QVector<SqlToken> tokenize(const QString &sql)
{
    QVector<SqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (opensComment(sql, i)) {
            i = commentEnd(sql, i);
            continue;
        }
        SqlToken t{SqlToken::Punct, int(i), 1, depth, {}};
        if (opensQuoted(c)) {
            const qsizetype j = closingOf(sql, i);
            t.kind = c == u'\'' ? SqlToken::String : SqlToken::Identifier;
            t.length = int(std::min(n, j + 1) - i);
            // The text of a string leaves out its quotes, but a doubled quote inside stays
            // doubled.
            t.text = sql.mid(i + 1, std::max<qsizetype>(0, std::min(n, j) - i - 1));
            i += t.length;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (isWordChar(sql[j]) || sql[j] == u'.'))
                ++j;
            t.kind = SqlToken::Number;
            t.length = int(j - i);
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            t.kind = SqlToken::Word;
            t.length = int(j - i);
            t.text = sql.mid(i, j - i);
            i = j;
        } else {
            if (c == u'(')
                ++depth;
            t.text = QString(c);
            if (c == u')') {
                --depth;
                t.depth = depth;
            }
            ++i;
        }
        tokens.append(t);
    }
    return tokens;
}

// Sets simple only for SELECT [ALL] ... FROM table [[AS] alias], followed by nothing, WHERE,
// ORDER, LIMIT or a semicolon. DISTINCT, GROUP, HAVING, set operations, joins, window functions
// and aggregate calls before FROM leave it unset, while isSelect stays set.
SelectShape analyseSelect(const QString &sql)
{
    SelectShape shape;
    const QVector<SqlToken> tk = tokenize(sql);
    auto isWord = [&](int k, const char16_t *w) {
        return k < tk.size() && tk[k].kind == SqlToken::Word && tk[k].depth == 0
               && tk[k].text.compare(QStringView(w), Qt::CaseInsensitive) == 0;
    };
    if (tk.isEmpty() || !isWord(0, u"select"))
        return shape;
    shape.isSelect = true;
    int k = 1;
    if (isWord(k, u"distinct") || isWord(k, u"distinctrow"))
        return shape;
    if (isWord(k, u"all"))
        ++k;
    shape.selectListStart = k < tk.size() ? tk[k].start : int(sql.size());
    static const char16_t *const aggregates[] = {u"count", u"sum", u"max", u"min", u"avg", u"total",
                                                 u"group_concat", u"first", u"last"};
    int from = -1;
    for (int j = k; j < tk.size(); ++j) {
        const SqlToken &t = tk[j];
        if (t.kind != SqlToken::Word)
            continue;
        // Only the first top-level FROM counts; a FROM inside a subquery has a depth above zero.
        if (from < 0 && t.depth == 0 && t.text.compare(u"from", Qt::CaseInsensitive) == 0) {
            from = j;
            continue;
        }
        if (t.depth == 0) {
            for (const char16_t *w : {u"group", u"having", u"union", u"intersect", u"except", u"join", u"window"})
                if (t.text.compare(QStringView(w), Qt::CaseInsensitive) == 0)
                    return shape;
        }
        // Aggregate calls are looked for only before FROM, at any depth, so a count( nested inside
        // an expression also counts.
        if (from < 0 && j + 1 < tk.size() && tk[j + 1].text == u"(") {
            for (const char16_t *w : aggregates)
                if (t.text.compare(QStringView(w), Qt::CaseInsensitive) == 0)
                    return shape;
        }
        if (t.text.compare(u"over", Qt::CaseInsensitive) == 0 && from < 0)
            return shape;
    }
    if (from < 0 || from + 1 >= tk.size())
        return shape;
    const SqlToken &table = tk[from + 1];
    if (table.kind != SqlToken::Word && table.kind != SqlToken::Identifier)
        return shape;
    // After the table: an optional alias, then the end or a clause keyword.
    int j = from + 2;
    // AS alias steps over two tokens. A bare alias is a bracketed or quoted name, or any top-level
    // word other than WHERE, ORDER and LIMIT.
    if (isWord(j, u"as"))
        j += 2;
    else if (j < tk.size() && (tk[j].kind == SqlToken::Identifier
                               || (tk[j].kind == SqlToken::Word && tk[j].depth == 0
                                   && !isWord(j, u"where") && !isWord(j, u"order") && !isWord(j, u"limit"))))
        ++j;
    if (j < tk.size() && !isWord(j, u"where") && !isWord(j, u"order") && !isWord(j, u"limit")
        && tk[j].text != u";")
        return shape;
    if (j < tk.size() && tk[j].text == u"." )
        return shape;
    shape.simple = true;
    shape.table = table.text;
    return shape;
}

} // namespace dbimpl
