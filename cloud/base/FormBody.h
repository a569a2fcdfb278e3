#pragma once
// An "application/x-www-form-urlencoded" body: names as given, values
// percent-encoded, joined by "&" in the given order.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

using TFormFields = QList<std::pair<const char*, QString>>;

QByteArray EncodedForm(const TFormFields& fields);
