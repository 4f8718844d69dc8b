// SPDX-License-Identifier: Apache-2.0
#include "data/field.h"

#include "core/date_format.h"
#include "core/decimal_text.h"
#include "core/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kalmora::data {

namespace {

std::string quotedText(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Only blanks count, so a text of tabs is not blank; the empty text is blank too, because
// find_first_not_of then finds nothing.
bool allBlank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Formats a time as h:mm:ss, with the hours unpadded and not wrapped at 24.
std::string timeText(const core::Time &time)
{
    // core::Time counts ten-thousandths of a second, and the division drops the fraction: 45015000
    // gives 4501 seconds, which prints as "1:15:01".
    const std::uint32_t seconds = time.fractions / 10000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buffer;
}

// Reads "h:mm" or "h:mm:ss" as two or three unsigned numbers split by colons. Blanks, signs, a
// trailing colon and a fourth part are all refused. For example, "7:05" gives parts 7, 5 and 0,
// which is 25500 seconds, stored as 255000000.
std::optional<core::Time> parseTime(std::string_view text)
{
    unsigned parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (i < text.size() && count < 3) {
        const char *begin = text.data() + i;
        const char *end = text.data() + text.size();
        unsigned v = 0;
        const auto [next, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || next == begin)
            return std::nullopt;
        parts[count++] = v;
        i = std::size_t(next - text.data());
        if (i < text.size()) {
            if (text[i] != ':')
                return std::nullopt;
            ++i;
            if (i == text.size())
                return std::nullopt;
        }
    }
    // A lone hour is refused because count is then 1. A fourth part is refused because the loop
    // stops after three parts, leaving i short of the end.
    if (i != text.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return core::Time{(parts[0] * 3600 + parts[1] * 60 + parts[2]) * 10000};
}

// Timestamps give their day. Any value other than a Date or a Timestamp makes std::get throw
// std::bad_variant_access.
core::Date dateOf(const core::Value &value)
{
    if (const auto *ts = std::get_if<core::Timestamp>(&value))
        return ts->date;
    return std::get<core::Date>(value);
}

} // namespace

// ---- TField

TField::TField(std::string fieldName, FieldType type, int size)
    : fieldName_(std::move(fieldName)), type_(type), size_(size)
{
}

const std::string &TField::displayName() const
{
    return displayLabel_.empty() ? fieldName_ : displayLabel_;
}

// Widths of fixed types count the widest text they print: six for a SmallInt covers "-32768".
int TField::displayWidth() const
{
    switch (type_) {
    case FieldType::String:
    case FieldType::FixedChar:
        return size_;
    case FieldType::SmallInt:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::LargeInt:
        return 20;
    case FieldType::Date:
    case FieldType::Time:
        return 10;
    case FieldType::SQLTimeStamp:
        return 18;
    case FieldType::FMTBcd:
        // The cast expects every FMTBcd field to be a TFMTBCDField, the only class here that picks
        // that type itself. The two extra characters hold the sign and the decimal mark, so a
        // precision of 18 gives 20.
        return static_cast<const TFMTBCDField *>(this)->precision() + 2;
    default:
        return 10;
    }
}

core::Value TField::value() const
{
    // A field added to no data set, or not bound to a result column, reads as null instead of
    // asking the store.
    if (!store_ || column_ < 0)
        return core::Value{};
    return store_->currentValue(column_);
}

bool TField::isNull() const
{
    return core::isNull(value());
}

std::string TField::asString() const
{
    const core::Value v = value();
    // textOf is only called with a non-null value, so the subclasses need not handle null.
    return core::isNull(v) ? std::string() : textOf(v);
}

// Decimals are rescaled to no decimals. Strings must be a whole integer with no blanks or '+'. Any
// other type, such as a double or a date, fails with "Integer" in the message.
std::int64_t TField::asInteger() const
{
    const core::Value v = value();
    if (core::isNull(v))
        return 0;
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto *d = std::get_if<core::Decimal>(&v))
        return rescaled(*d, 0).value_or(core::Decimal{}).unscaled;
    if (const auto *s = std::get_if<std::string>(&v)) {
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), n);
        if (ec != std::errc() || end != s->data() + s->size())
            throw core::EDatabaseError(
                quotedText(*s) + " is not a valid integer value for field '" + displayName() + "'");
        return n;
    }
    // failConversion is [[noreturn]], so control never leaves the function without a value.
    failConversion("Integer");
}

void TField::setValue(const core::Value &value)
{
    if (!store_)
        throw core::EDatabaseError("Field '" + displayName() + "' has no dataset");
    // The value is converted and checked before writeField is called, so a conversion failure
    // leaves the edited row as it was.
    store_->writeField(*this, assignedValue(value));
}

void TField::setAsString(std::string_view text)
{
    // The empty text stores null and never reaches valueOfText. Any other text is converted here,
    // and the result passes through the field's stored once more inside setValue.
    if (text.empty())
        setValue(core::Value{});
    else
        setValue(valueOfText(text));
}

void TField::setAsInteger(std::int64_t value)
{
    setValue(core::Value{value});
}

void TField::setAsDate(const core::Date &day)
{
    setValue(core::Value{day});
}

void TField::setAsCurrency(const core::Decimal &amount)
{
    // When rescaled gives nothing, the amount cannot be held at four decimals. The failure then
    // quotes only its unscaled digits. A usable amount is then converted by the field's own
    // stored, so an integer field still rescales it to whole units.
    const auto currency = rescaled(amount, 4);
    if (!currency)
        throw core::EDatabaseError(std::to_string(amount.unscaled) +
                                   " is not a valid value for field '" + displayName() + "'");
    setValue(core::Value{*currency});
}

std::string TField::textAt(std::size_t row) const
{
    const core::Value v = valueAt(row);
    return core::isNull(v) ? std::string() : textOf(v);
}

core::Value TField::valueAt(std::size_t row) const
{
    if (!store_ || column_ < 0)
        return core::Value{};
    // Asks the store for the shown value of that row, unlike value(), which reads the current one.
    return store_->shownValue(row, column_);
}

bool TField::acceptsChar(char) const
{
    return true;
}

char TField::typedChar(char c) const
{
    return c;
}

core::Value TField::textValue(std::string_view text) const
{
    return text.empty() ? core::Value{} : valueOfText(text);
}

// Null passes through unchanged, so the stored overrides never see it.
core::Value TField::assignedValue(const core::Value &value) const
{
    return core::isNull(value) ? core::Value{} : stored(value);
}

// A non-empty string is read as the field's own text. The empty string becomes null. Other types
// are kept as given, because the base class checks nothing.
core::Value TField::stored(const core::Value &value) const
{
    if (const auto *s = std::get_if<std::string>(&value))
        return s->empty() ? core::Value{} : valueOfText(*s);
    return value;
}

void TField::failConversion(std::string_view typeName) const
{
    throw core::EDatabaseError("Invalid value for field '" + displayName() + "' of type " +
                               std::string(typeName));
}

// ---- TStringField

TStringField::TStringField(std::string fieldName, int size, FieldType type)
    : TField(std::move(fieldName), type, size)
{
}

std::string TStringField::textOf(const core::Value &value) const
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    return {};
}

// A size of 0 or less sets no limit. The cut counts bytes: with a size of 5, "abcdefg" becomes
// "abcde".
core::Value TStringField::valueOfText(std::string_view text) const
{
    // A value longer than the field is cut to its size, as the field cannot hold more.
    if (size() > 0 && text.size() > std::size_t(size()))
        text = text.substr(0, std::size_t(size()));
    return core::Value{std::string(text)};
}

// Integers, decimals and dates are turned into their text and then cut to the field's size. A
// decimal that formatDecimal cannot give at 18 digits stores the empty text. Doubles, times and
// timestamps fail.
core::Value TStringField::stored(const core::Value &value) const
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return valueOfText(std::to_string(*i));
    if (const auto *d = std::get_if<core::Decimal>(&value))
        return valueOfText(formatDecimal(*d, 18, core::currentDecimalSeparator()).value_or(""));
    if (const auto *day = std::get_if<core::Date>(&value))
        return valueOfText(formatDate(*day));
    if (const auto *s = std::get_if<std::string>(&value))
        return s->empty() ? core::Value{} : valueOfText(*s);
    failConversion("String");
}

// ---- TIntegerField

TIntegerField::TIntegerField(std::string fieldName, FieldType type)
    : TField(std::move(fieldName), type, 0)
{
}

std::int64_t TIntegerField::minValue() const
{
    // Integer fields, and any other type not listed, use the 32-bit range.
    switch (dataType()) {
    case FieldType::SmallInt:
        return std::numeric_limits<std::int16_t>::min();
    case FieldType::LargeInt:
        return std::numeric_limits<std::int64_t>::min();
    default:
        return std::numeric_limits<std::int32_t>::min();
    }
}

std::int64_t TIntegerField::maxValue() const
{
    switch (dataType()) {
    case FieldType::SmallInt:
        return std::numeric_limits<std::int16_t>::max();
    case FieldType::LargeInt:
        return std::numeric_limits<std::int64_t>::max();
    default:
        return std::numeric_limits<std::int32_t>::max();
    }
}

bool TIntegerField::acceptsChar(char c) const
{
    // Only digits and signs are accepted. Blanks and decimal marks are refused while typing,
    // although valueOfText trims blanks.
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

std::string TIntegerField::textOf(const core::Value &value) const
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    return {};
}

core::Value TIntegerField::valueOfText(std::string_view text) const
{
    // Blanks are trimmed at both ends, and one leading '+' is dropped because std::from_chars
    // reads no plus sign. " +42 " becomes 42, which stored then checks against the range. The
    // failure message quotes the untrimmed text.
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw core::EDatabaseError(quotedText(text) + " is not a valid integer value for field '" +
                                   displayName() + "'");
    return stored(core::Value{n});
}

core::Value TIntegerField::stored(const core::Value &value) const
{
    std::int64_t n = 0;
    if (const auto *i = std::get_if<std::int64_t>(&value)) {
        n = *i;
    } else if (const auto *d = std::get_if<core::Decimal>(&value)) {
        // The decimal must rescale to no decimals, otherwise the conversion fails with the field's
        // type name.
        const auto whole = rescaled(*d, 0);
        if (!whole)
            failConversion(fieldTypeName(dataType()));
        n = whole->unscaled;
    } else if (const auto *s = std::get_if<std::string>(&value)) {
        return s->empty() ? core::Value{} : valueOfText(*s);
    } else {
        failConversion(fieldTypeName(dataType()));
    }
    // Every way into the field ends in this range check. A SmallInt given 40000 fails with "The
    // allowed range is -32768 to 32767".
    if (n < minValue() || n > maxValue())
        throw core::EDatabaseError(
            core::formatGeneral(double(n)) + " is not a valid value for field '" + displayName() +
            "'. The allowed range is " + core::formatGeneral(double(minValue())) + " to " +
            core::formatGeneral(double(maxValue())));
    return core::Value{n};
}

// ---- TDateField

TDateField::TDateField(std::string fieldName) : TField(std::move(fieldName), FieldType::Date, 0) {}

std::string TDateField::textOf(const core::Value &value) const
{
    // A timestamp shows its day alone; the time of day is not printed.
    return formatDate(dateOf(value));
}

core::Value TDateField::valueOfText(std::string_view text) const
{
    const auto day = core::parseDate(text);
    // A failure here is an EConvertError, not the EDatabaseError that string and integer fields
    // throw.
    if (!day)
        throw core::EConvertError(quotedText(text) + " is not a valid date");
    return core::Value{*day};
}

core::Value TDateField::stored(const core::Value &value) const
{
    // Assigning a timestamp keeps its day and drops its time of day.
    if (std::holds_alternative<core::Date>(value) || std::holds_alternative<core::Timestamp>(value))
        return core::Value{dateOf(value)};
    if (const auto *s = std::get_if<std::string>(&value))
        return s->empty() ? core::Value{} : valueOfText(*s);
    failConversion("Date");
}

// ---- TFMTBCDField

TFMTBCDField::TFMTBCDField(std::string fieldName, int precision, int decimals)
    : TField(std::move(fieldName), FieldType::FMTBcd, decimals), precision_(precision)
{
}

bool TFMTBCDField::acceptsChar(char c) const
{
    // Only the locale's separator passes here. typedChar maps the other mark onto it.
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == core::currentDecimalSeparator();
}

char TFMTBCDField::typedChar(char c) const
{
    return c == '.' || c == ',' ? core::currentDecimalSeparator() : c;
}

std::string TFMTBCDField::textOf(const core::Value &value) const
{
    // A value whose digits do not fit in precision_ shows the text "BCD overflow" in place of
    // digits.
    if (const auto *d = std::get_if<core::Decimal>(&value))
        return formatDecimal(*d, precision_, core::currentDecimalSeparator())
            .value_or("BCD overflow");
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return formatDecimal(core::Decimal{*i, 0}, precision_, core::currentDecimalSeparator())
            .value_or("BCD overflow");
    return {};
}

core::Value TFMTBCDField::valueOfText(std::string_view text) const
{
    // The text is read with the locale's decimal separator. stored then brings the number to the
    // field's decimals.
    const auto number = core::parseDecimal(text, core::currentDecimalSeparator());
    if (!number)
        throw core::EConvertError(std::string(text) + " is not a valid BCD value");
    return stored(core::Value{*number});
}

core::Value TFMTBCDField::stored(const core::Value &value) const
{
    core::Decimal d;
    if (const auto *dec = std::get_if<core::Decimal>(&value))
        d = *dec;
    else if (const auto *i = std::get_if<std::int64_t>(&value))
        d = core::Decimal{*i, 0};
    else if (const auto *s = std::get_if<std::string>(&value))
        return s->empty() ? core::Value{} : valueOfText(*s);
    else
        failConversion("FMTBcdField");
    // size() holds the field's decimals. When rescaled gives nothing, the failure shows the value
    // with up to 19 digits.
    const auto exact = rescaled(d, size());
    if (!exact)
        throw core::EConvertError(
            formatDecimal(d, 19, core::currentDecimalSeparator()).value_or("") +
            " is not a valid BCD value");
    return core::Value{*exact};
}

// ---- TFloatField

TFloatField::TFloatField(std::string fieldName) : TField(std::move(fieldName), FieldType::Float, 0)
{
}

std::string TFloatField::textOf(const core::Value &value) const
{
    const auto *d = std::get_if<double>(&value);
    if (!d)
        return {};
    // formatGeneral writes a point, which is swapped for the locale's separator so that
    // valueOfText reads the text back.
    std::string text = core::formatGeneral(*d);
    for (char &c : text)
        if (c == '.')
            c = core::currentDecimalSeparator();
    return text;
}

core::Value TFloatField::valueOfText(std::string_view text) const
{
    // The locale's separator becomes '.' for std::from_chars. A '.' already in the text stays, so
    // under a comma locale both "1,5" and "1.5" read as 1.5.
    std::string copy(text);
    for (char &c : copy)
        if (c == core::currentDecimalSeparator())
            c = '.';
    // from_chars reads "." whatever the C library's locale says, which strtod does not.
    std::string_view number(copy);
    // find_first_not_of gives npos for text that is all whitespace, and std::min keeps the prefix
    // within the text's size.
    number.remove_prefix(std::min(number.size(), number.find_first_not_of(" \t\n\v\f\r")));
    // One '+' is dropped because std::from_chars refuses it. "+-1" and "++1" keep theirs and so
    // fail.
    if (number.size() > 1 && number[0] == '+' && number[1] != '-' && number[1] != '+')
        number.remove_prefix(1);
    double d = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), d);
    // Trailing blanks fail because end must reach the end of the text. Infinities and NaN are
    // refused by the std::isfinite check.
    if (allBlank(copy) || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(d))
        throw core::EConvertError(quotedText(text) +
                                  " is not a valid floating point value for field '" +
                                  displayName() + "'");
    return core::Value{d};
}

core::Value TFloatField::stored(const core::Value &value) const
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return core::Value{double(*i)};
    if (const auto *d = std::get_if<core::Decimal>(&value))
        return core::Value{double(d->unscaled) / std::pow(10.0, d->scale)};
    if (std::holds_alternative<double>(value))
        return value;
    // Strings go through the base class, which reads them with valueOfText. Other types come back
    // unchanged.
    return TField::stored(value);
}

// ---- TTimeField

TTimeField::TTimeField(std::string fieldName) : TField(std::move(fieldName), FieldType::Time, 0) {}

std::string TTimeField::textOf(const core::Value &value) const
{
    if (const auto *t = std::get_if<core::Time>(&value))
        return timeText(*t);
    return {};
}

core::Value TTimeField::valueOfText(std::string_view text) const
{
    const auto time = parseTime(text);
    if (!time)
        throw core::EConvertError(quotedText(text) + " is not a valid time");
    return core::Value{*time};
}

// ---- TSQLTimeStampField

TSQLTimeStampField::TSQLTimeStampField(std::string fieldName)
    : TField(std::move(fieldName), FieldType::SQLTimeStamp, 0)
{
}

std::string TSQLTimeStampField::textOf(const core::Value &value) const
{
    const auto *ts = std::get_if<core::Timestamp>(&value);
    if (!ts)
        return {};
    std::string text = formatDate(ts->date);
    // The time is written only when it is not midnight, so a timestamp at 00:00:00 reads back as a
    // day alone.
    if (ts->time.fractions != 0)
        text += " " + timeText(ts->time);
    return text;
}

core::Value TSQLTimeStampField::valueOfText(std::string_view text) const
{
    // The short date may hold blanks itself ("d mmm yyyy", "yyyy. mm. dd."): the text is a
    // day alone, or a day and the time after its last blank.
    if (const auto day = core::parseDate(text))
        return core::Value{core::Timestamp{*day, core::Time{}}};
    // Splitting at the last blank lets the day part keep its own blanks, as in "d mmm yyyy 13:45".
    const std::size_t space = text.rfind(' ');
    if (space != std::string_view::npos) {
        const auto day = core::parseDate(text.substr(0, space));
        const auto time = parseTime(text.substr(space + 1));
        if (day && time)
            return core::Value{core::Timestamp{*day, *time}};
    }
    throw core::EConvertError(quotedText(text) + " is not a valid date and time");
}

core::Value TSQLTimeStampField::stored(const core::Value &value) const
{
    // A bare day becomes a timestamp at midnight.
    if (const auto *day = std::get_if<core::Date>(&value))
        return core::Value{core::Timestamp{*day, core::Time{}}};
    return TField::stored(value);
}

// ---- TBlobField

TBlobField::TBlobField(std::string fieldName, FieldType type)
    : TField(std::move(fieldName), type, 0)
{
}

std::string TBlobField::textOf(const core::Value &value) const
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    return {};
}

core::Value TBlobField::valueOfText(std::string_view text) const
{
    // Blob text is stored whole, with no size limit and no conversion.
    return core::Value{std::string(text)};
}

// ---- Fields made from a result

std::unique_ptr<TField> makeField(const core::ColumnDesc &column)
{
    std::unique_ptr<TField> field;
    switch (column.type) {
    case core::ColumnType::SmallInt:
        field = std::make_unique<TSmallintField>(column.name);
        break;
    case core::ColumnType::Integer:
        field = std::make_unique<TIntegerField>(column.name);
        break;
    case core::ColumnType::LargeInt:
        field = std::make_unique<TLargeintField>(column.name);
        break;
    case core::ColumnType::String:
        field = std::make_unique<TStringField>(column.name, column.width);
        break;
    case core::ColumnType::FixedChar:
        field = std::make_unique<TStringField>(column.name, column.width, FieldType::FixedChar);
        break;
    case core::ColumnType::Date:
        field = std::make_unique<TDateField>(column.name);
        break;
    case core::ColumnType::Time:
        field = std::make_unique<TTimeField>(column.name);
        break;
    case core::ColumnType::Timestamp:
        field = std::make_unique<TSQLTimeStampField>(column.name);
        break;
    case core::ColumnType::Decimal:
        // A precision of 0 or less falls back to 18 digits. The column's scale becomes the field's
        // decimals, that is its size().
        field = std::make_unique<TFMTBCDField>(
            column.name, column.precision > 0 ? column.precision : 18, column.scale);
        break;
    case core::ColumnType::Float:
        field = std::make_unique<TFloatField>(column.name);
        break;
    case core::ColumnType::TextBlob:
        field = std::make_unique<TBlobField>(column.name, FieldType::Memo);
        break;
    case core::ColumnType::BinaryBlob:
        field = std::make_unique<TBlobField>(column.name, FieldType::Blob);
        break;
    }
    // The required flag comes from the result column for every field made here.
    field->setRequired(column.required);
    return field;
}

} // namespace kalmora::data
