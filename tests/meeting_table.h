#pragma once

#include <QByteArray>

// A cost table file, byte for byte: the titles 役員 本部長 部長 次長 課長 係長
// 主任 一般社員 新入社員 and the costs 200 150 120 105 90 75 65 55 45 yen a
// minute, grade 9 first, code page 932, CR LF.
inline const QByteArray meetingTable = QByteArray::fromHex(
    "2296f088f5222c22967b959492b7222c22959492b7222c228e9f92b7222c2289db92b7222c228c5792b7222c228ee594"
    "43222c2288ea94ca8ed088f5222c22905693fc8ed088f5222c"
    "3230302c3135302c3132302c3130352c39302c37352c36352c35352c34350d0a");
