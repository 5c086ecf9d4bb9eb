<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QCustomToolTip</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>GetwordPopup</name>
    <message>
        <source>more…</source>
        <translation>更多…</translation>
    </message>
</context>
</TS>
