#pragma once
// Reading members of the services' JSON answers.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The member's value; Undefined when the member is missing.
QJsonValue GetJSONValue(const QJsonObject& o, const QString& id);
// A string's content or the text of a number or literal; empty when missing.
QString GetJSONProp(const QJsonObject& o, const QString& id);
// The same on a JSON text (read as UTF-8); empty when it is not an object.
QString GetJSONProp(const QString& json, const QString& id);
QString GetJSONProp(const QByteArray& json, const QString& id);
QString GetJSONPropIfPresent(const QJsonObject& o, const QString& id);
// The member as an integer when it is a number, else 0.
int GetJSONInt(const QJsonObject& o, const QString& id);
int JSONArrayCount(const QJsonArray& array);
QJsonValue JSONArrayItem(const QJsonArray& array, int index);

// Parses a whole answer: true with the object when it is one; false with an
// empty object when the text does not parse or is another kind of value
// (`isOtherKind` tells the two apart).
bool ParseJSONObject(const QByteArray& text, QJsonObject* object, bool* isOtherKind = nullptr);
