/*
 * Translates a filter expression into an SQL condition with bound parameters. A Lexer turns the
 * text into tokens ending in End, then a recursive-descent Parser walks the OR, AND, NOT,
 * comparison and operand levels, building SQL text while appending values to the FilterSql
 * parameters in the order their "?" marks appear and listing the fields used. Literals compared
 * with a field are converted to that field's stored form. On any error the output is reset and the
 * message quotes the expression.
 */
#include "Filter.h"

#include <optional>

namespace tables {

namespace {

// Keywords such as AND, NOT, LIKE, NULL and TRUE arrive as Ident tokens and are recognized by the
// parser.
struct Token {
    enum Kind { End, Ident, Number, String, Op, LParen, RParen, Param } kind = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString& s)
        : m_s(s)
    {
    }

    // On success the list always ends with one End token, which the parser relies on to stop.
    bool tokenize(QList<Token>* out, QString* error)
    {
        while (true) {
            while (m_i < m_s.size() && m_s[m_i].isSpace())
                ++m_i;
            if (m_i >= m_s.size()) {
                out->append(Token{Token::End, {}});
                return true;
            }
            const QChar c = m_s[m_i];
            if (c.isLetter() || c == QLatin1Char('_')) {
                const int start = m_i;
                while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')))
                    ++m_i;
                out->append(Token{Token::Ident, m_s.mid(start, m_i - start)});
            } else if (c == QLatin1Char('[')) {
                const int end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
                if (end < 0)
                    return fail(error, QStringLiteral("parentesi quadra non chiusa"));
                out->append(Token{Token::Ident, m_s.mid(m_i + 1, end - m_i - 1)});
                m_i = end + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())
                       || (c == QLatin1Char('-') && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit()
                           && signAllowed(*out))) {
                // Several dots are accepted here, so "1.2.3" becomes one Number that the parser
                // then rejects. A minus starts a number only where an operand is expected: "A-1"
                // has no sign position, so '-' reaches the operator search and fails.
                const int start = m_i;
                if (c == QLatin1Char('-'))
                    ++m_i;
                while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
                    ++m_i;
                out->append(Token{Token::Number, m_s.mid(start, m_i - start)});
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                // Either quote kind opens a string and a doubled quote stands for one: 'l''uomo'
                // gives l'uomo.
                QString text;
                ++m_i;
                bool closed = false;
                while (m_i < m_s.size()) {
                    if (m_s[m_i] == c) {
                        if (m_i + 1 < m_s.size() && m_s[m_i + 1] == c) {
                            text += c;
                            m_i += 2;
                            continue;
                        }
                        ++m_i;
                        closed = true;
                        break;
                    }
                    text += m_s[m_i++];
                }
                if (!closed)
                    return fail(error, QStringLiteral("testo non chiuso"));
                out->append(Token{Token::String, text});
            } else if (c == QLatin1Char('(')) {
                ++m_i;
                out->append(Token{Token::LParen, QStringLiteral("(")});
            } else if (c == QLatin1Char(')')) {
                ++m_i;
                out->append(Token{Token::RParen, QStringLiteral(")")});
            } else if (c == QLatin1Char('?')) {
                ++m_i;
                out->append(Token{Token::Param, QStringLiteral("?")});
            } else {
                // Two-character operators come first so that "<=" is not split into "<" and "=".
                static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
                bool found = false;
                for (const char* op : ops) {
                    const QLatin1String o(op);
                    if (m_s.mid(m_i, o.size()) == o) {
                        out->append(Token{Token::Op, QString(o)});
                        m_i += int(o.size());
                        found = true;
                        break;
                    }
                }
                if (!found)
                    return fail(error, QStringLiteral("carattere non previsto '%1'").arg(c));
            }
        }
    }

private:
    static bool fail(QString* error, const QString& text)
    {
        if (error)
            *error = text;
        return false;
    }
    // A minus starts a number where an operand is expected.
    static bool signAllowed(const QList<Token>& before)
    {
        if (before.isEmpty())
            return true;
        const Token::Kind k = before.last().kind;
        if (k == Token::Op || k == Token::LParen)
            return true;
        return k == Token::Ident && QStringList{QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                                QStringLiteral("LIKE")}.contains(before.last().text.toUpper());
    }
    // Holds a reference, so the text must outlive the lexer.
    const QString& m_s;
    int m_i = 0;
};

// One operand: a field, a value, or an already translated condition.
struct Operand {
    // A Condition carries SQL already built, with its parameters already appended in order.
    enum Kind { FieldRef, Literal, Condition } kind = Literal;
    int field = -1;
    QVariant value; // Literal; null QVariant for NULL
    QString sql;    // Condition
};

// No path consumes the End token, so peek never reads past the list.
class Parser {
public:
    Parser(const QList<Token>& tokens, const TableDef& def, const QVariantList& placeholders, FilterSql* out)
        : m_t(tokens)
        , m_def(def)
        , m_placeholders(placeholders)
        , m_out(out)
    {
    }

    // All tokens must be used: "A = 1 B" fails with the extra text B.
    bool parse(QString* error)
    {
        QString sql;
        if (!orExpr(&sql))
            return fail(error);
        if (peek().kind != Token::End) {
            m_error = QStringLiteral("testo in più: %1").arg(peek().text);
            return fail(error);
        }
        m_out->sql = sql;
        return true;
    }

private:
    const Token& peek() const { return m_t[m_pos]; }
    bool isKeyword(const char* kw) const
    {
        return peek().kind == Token::Ident && peek().text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool fail(QString* error)
    {
        if (error)
            *error = m_error;
        return false;
    }

    // OR binds loosest, then AND, then NOT, then comparisons: "A OR B AND C" groups as A OR (B AND
    // C), and "A AND B AND C" as ((A AND B) AND C).
    bool orExpr(QString* sql) { return chain(sql, "OR", &Parser::andExpr); }
    bool andExpr(QString* sql) { return chain(sql, "AND", &Parser::notExpr); }

    // One level of operands joined by a keyword, grouped from the left.
    bool chain(QString* sql, const char* keyword, bool (Parser::*next)(QString*))
    {
        if (!(this->*next)(sql))
            return false;
        while (isKeyword(keyword)) {
            ++m_pos;
            QString rhs;
            if (!(this->*next)(&rhs))
                return false;
            *sql = QStringLiteral("(%1 %2 %3)").arg(*sql, QLatin1String(keyword), rhs);
        }
        return true;
    }

    bool notExpr(QString* sql)
    {
        // The coalesce makes NOT of a null condition true, so rows where the inner test is null
        // pass; NOT may repeat since it recurses.
        if (isKeyword("NOT")) {
            ++m_pos;
            QString inner;
            if (!notExpr(&inner))
                return false;
            *sql = QStringLiteral("(NOT coalesce(%1, 0))").arg(inner);
            return true;
        }
        return comparison(sql);
    }

    bool comparison(QString* sql)
    {
        Operand left;
        if (!operand(&left))
            return false;
        if (isKeyword("IS")) {
            ++m_pos;
            bool negate = false;
            if (isKeyword("NOT")) {
                negate = true;
                ++m_pos;
            }
            if (!isKeyword("NULL")) {
                m_error = QStringLiteral("atteso NULL dopo IS");
                return false;
            }
            ++m_pos;
            *sql = QStringLiteral("(%1 IS %2NULL)").arg(render(left, nullptr), negate ? QStringLiteral("NOT ") : QString());
            return true;
        }
        bool negateLike = false;
        // NOT is taken as part of NOT LIKE only when LIKE follows; any other NOT is left unread
        // and parse reports it as extra text.
        if (isKeyword("NOT") && m_pos + 1 < m_t.size() && m_t[m_pos + 1].kind == Token::Ident
            && m_t[m_pos + 1].text.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0) {
            negateLike = true;
            ++m_pos;
        }
        if (isKeyword("LIKE")) {
            ++m_pos;
            Operand pattern;
            if (!operand(&pattern))
                return false;
            QString cond;
            const QString l = render(left, nullptr);
            // A non-null literal pattern becomes a bound GLOB pattern, which SQLite matches
            // case-sensitively: 'AB%' binds AB*. A field, null or condition pattern uses SQLite's
            // own LIKE.
            if (pattern.kind == Operand::Literal && !pattern.value.isNull()) {
                m_out->params.push_back(Value::text(likeToGlob(pattern.value.toString())));
                cond = QStringLiteral("(%1 GLOB ?)").arg(l);
            } else {
                cond = QStringLiteral("(%1 LIKE %2)").arg(l, render(pattern, nullptr));
            }
            *sql = negateLike ? QStringLiteral("(NOT coalesce(%1, 0))").arg(cond) : cond;
            return true;
        }
        // An operand with no operator becomes a truth test: ATTIVO gives (coalesce("ATTIVO", 0) <>
        // 0).
        if (peek().kind != Token::Op) {
            *sql = truth(left);
            return true;
        }
        QString op = m_t[m_pos++].text;
        if (op == QLatin1String("!="))
            op = QStringLiteral("<>");
        Operand right;
        if (!operand(&right))
            return false;
        // A NULL literal, including a null placeholder, turns the comparison into IS [NOT] NULL:
        // "A = NULL" gives ("A" IS NULL), and "A < NULL" is rejected.
        const bool leftNull = left.kind == Operand::Literal && left.value.isNull();
        const bool rightNull = right.kind == Operand::Literal && right.value.isNull();
        if (leftNull || rightNull) {
            if (op != QLatin1String("=") && op != QLatin1String("<>")) {
                m_error = QStringLiteral("confronto non valido con NULL");
                return false;
            }
            const Operand& other = leftNull ? right : left;
            *sql = QStringLiteral("(%1 IS %2NULL)")
                       .arg(render(other, nullptr), op == QLatin1String("<>") ? QStringLiteral("NOT ") : QString());
            return true;
        }
        // Each side is rendered against the other side's field, so a literal next to a BCD,
        // Boolean or date field takes that field's stored form; rendering left before right keeps
        // parameters in SQL order.
        const FieldDef* lf = left.kind == Operand::FieldRef ? &m_def.fields[left.field] : nullptr;
        const FieldDef* rf = right.kind == Operand::FieldRef ? &m_def.fields[right.field] : nullptr;
        const QString l = render(left, rf);
        const QString r = render(right, lf);
        *sql = QStringLiteral("(%1 %2 %3)").arg(l, op, r);
        return true;
    }

    bool operand(Operand* out)
    {
        const Token t = peek();
        switch (t.kind) {
        case Token::LParen: {
            ++m_pos;
            QString inner;
            if (!orExpr(&inner))
                return false;
            if (peek().kind != Token::RParen) {
                m_error = QStringLiteral("parentesi non chiusa");
                return false;
            }
            ++m_pos;
            out->kind = Operand::Condition;
            out->sql = inner;
            return true;
        }
        case Token::Number: {
            ++m_pos;
            out->kind = Operand::Literal;
            bool ok = false;
            // A dot makes a double, otherwise a qint64: "12" gives 12, "1.5" gives 1.5; a
            // malformed or overflowing number fails.
            if (t.text.contains(QLatin1Char('.')))
                out->value = t.text.toDouble(&ok);
            else
                out->value = t.text.toLongLong(&ok);
            if (!ok) {
                m_error = QStringLiteral("numero non valido: %1").arg(t.text);
                return false;
            }
            return true;
        }
        case Token::String:
            ++m_pos;
            out->kind = Operand::Literal;
            out->value = t.text;
            return true;
        case Token::Param:
            ++m_pos;
            // Placeholders are used left to right as each ? is read; unused extra values cause no
            // error.
            if (m_nextPlaceholder >= m_placeholders.size()) {
                m_error = QStringLiteral("manca il valore per ?");
                return false;
            }
            out->kind = Operand::Literal;
            out->value = m_placeholders[m_nextPlaceholder++];
            // An invalid QVariant is made a plain null so later checks treat it as NULL.
            if (!out->value.isValid())
                out->value = QVariant();
            return true;
        case Token::Ident: {
            ++m_pos;
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                out->kind = Operand::Literal;
                out->value = QVariant();
                return true;
            }
            if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                || t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                out->kind = Operand::Literal;
                out->value = t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                return true;
            }
            const int f = m_def.fieldIndex(t.text);
            if (f < 0) {
                m_error = QStringLiteral("campo sconosciuto: %1").arg(t.text);
                return false;
            }
            out->kind = Operand::FieldRef;
            out->field = f;
            // Each field is listed once, in order of first use.
            if (!m_out->fields.contains(m_def.fields[f].name))
                m_out->fields << m_def.fields[f].name;
            return true;
        }
        default:
            m_error = t.kind == Token::End ? QStringLiteral("espressione incompleta")
                                           : QStringLiteral("elemento non previsto: %1").arg(t.text);
            return false;
        }
    }

    // SQL of an operand; a literal compared with a field takes the field's
    // stored form (amounts scaled, Booleans as 0/1, dates as ISO text).
    QString render(const Operand& o, const FieldDef* against)
    {
        switch (o.kind) {
        case Operand::FieldRef:
            return quoted(m_def.fields[o.field].name);
        case Operand::Condition:
            return QStringLiteral("(%1)").arg(o.sql);
        case Operand::Literal:
            break;
        }
        Value v;
        QVariant value = o.value;
        // Only BCD, Boolean, Date, DateTime and Time fields convert the literal; any other
        // comparison binds the value as given.
        if (against && (against->type == FieldType::BCD || against->type == FieldType::Boolean
                         || against->type == FieldType::Date || against->type == FieldType::DateTime
                         || against->type == FieldType::Time)) {
            // An integer literal against a BCD field is passed as a double, so 12 reaches
            // toStorage in the same form as 12.0.
            if (against->type == FieldType::BCD && value.typeId() == QMetaType::LongLong)
                value = value.toDouble();
            bool ok = true;
            v = toStorage(*against, value, &ok);
            // When conversion fails the original value is bound unchanged and the comparison still
            // runs.
            if (!ok)
                v = plain(o.value);
        } else {
            v = plain(value);
        }
        m_out->params.push_back(v);
        return QStringLiteral("?");
    }

    static Value plain(const QVariant& value) { return plainValue(value); }

    // A literal tested for truth is bound and wrapped: 1 gives (coalesce(?, 0) <> 0).
    QString truth(const Operand& o)
    {
        if (o.kind == Operand::Condition)
            return o.sql;
        if (o.kind == Operand::Literal) {
            m_out->params.push_back(plain(o.value));
            return QStringLiteral("(coalesce(?, 0) <> 0)");
        }
        return QStringLiteral("(coalesce(%1, 0) <> 0)").arg(quoted(m_def.fields[o.field].name));
    }

    // Maps LIKE wildcards to GLOB ones and brackets GLOB's own special characters so they match
    // literally: "50%*" gives 50*[*].
    static QString likeToGlob(const QString& pattern)
    {
        QString glob;
        for (QChar c : pattern) {
            if (c == QLatin1Char('%'))
                glob += QLatin1Char('*');
            else if (c == QLatin1Char('_'))
                glob += QLatin1Char('?');
            else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
                glob += QLatin1Char('[') + c + QLatin1Char(']');
            else
                glob += c;
        }
        return glob;
    }

    const QList<Token>& m_t;
    const TableDef& m_def;
    const QVariantList& m_placeholders;
    FilterSql* m_out;
    int m_pos = 0;
    int m_nextPlaceholder = 0;
    QString m_error;
};

} // namespace

// The output is cleared at the start and again after a parse failure, so a failed call leaves no
// partial SQL or parameters; both failure paths give one message that includes the expression and
// the reason.
bool translateFilter(const QString& expression, const TableDef& def, const QVariantList& placeholders,
                     FilterSql* out, QString* error)
{
    *out = FilterSql();
    QList<Token> tokens;
    QString why;
    if (!Lexer(expression).tokenize(&tokens, &why)) {
        if (error)
            *error = QStringLiteral("Filtro non valido (%1): %2").arg(expression, why);
        return false;
    }
    Parser parser(tokens, def, placeholders, out);
    if (!parser.parse(&why)) {
        if (error)
            *error = QStringLiteral("Filtro non valido (%1): %2").arg(expression, why);
        *out = FilterSql();
        return false;
    }
    return true;
}

} // namespace tables
