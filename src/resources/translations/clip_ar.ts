<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>QCustomToolTip</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>GetwordPopup</name>
    <message>
        <source>more…</source>
        <translation>المزيد…</translation>
    </message>
</context>
</TS>
