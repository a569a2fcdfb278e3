#include "CloudJson.h"

#include <QJsonDocument>

#include <cmath>

QJsonValue GetJSONValue(const QJsonObject& o, const QString& id)
{
    return o.value(id);
}

QString GetJSONProp(const QJsonObject& o, const QString& id)
{
    const QJsonValue value = o.value(id);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::floor(number) == number && std::fabs(number) < 9.2e18)
            return QString::number(value.toInteger());
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QString GetJSONProp(const QByteArray& json, const QString& id)
{
    QJsonObject object;
    if (!ParseJSONObject(json, &object))
        return {};
    return GetJSONProp(object, id);
}

QString GetJSONProp(const QString& json, const QString& id)
{
    return GetJSONProp(json.toUtf8(), id);
}

QString GetJSONPropIfPresent(const QJsonObject& o, const QString& id)
{
    return o.contains(id) ? GetJSONProp(o, id) : QString();
}

int GetJSONInt(const QJsonObject& o, const QString& id)
{
    const QJsonValue value = o.value(id);
    return value.isDouble() ? value.toInt() : 0;
}

int JSONArrayCount(const QJsonArray& array)
{
    return int(array.size());
}

QJsonValue JSONArrayItem(const QJsonArray& array, int index)
{
    return array.at(index);
}

bool ParseJSONObject(const QByteArray& text, QJsonObject* object, bool* isOtherKind)
{
    *object = QJsonObject();
    if (isOtherKind)
        *isOtherKind = false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    if (!document.isObject()) {
        if (isOtherKind)
            *isOtherKind = true;
        return false;
    }
    *object = document.object();
    return true;
}
