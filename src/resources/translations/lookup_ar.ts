<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Add to newwrod</source>
        <translation>أضف إلى الكلمات الجديدة</translation>
    </message>
    <message>
        <source>Perfect the Word</source>
        <translation>تحسين الكلمة</translation>
    </message>
    <message>
        <source>The current word is not found! we will record it,thanks!</source>
        <translation>لم يتم العثور على الكلمة الحالية! سنسجلها، شكرًا!</translation>
    </message>
    <message>
        <source>Add New Word</source>
        <translation>إضافة كلمة جديدة</translation>
    </message>
    <message>
        <source>Add the Newword &lt;font color=blue&gt;%1&lt;/font&gt; successfully.</source>
        <translation>تمت إضافة الكلمة الجديدة &lt;font color=blue&gt;%1&lt;/font&gt; بنجاح.</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 أخرى</translation>
    </message>
    <message>
        <source>Chinese (via English)</source>
        <translation>الصينية (عبر الإنجليزية)</translation>
    </message>
    <message>
        <source>Arabic (via English)</source>
        <translation>العربية (عبر الإنجليزية)</translation>
    </message>
    <message>
        <source>via %1</source>
        <translation>عبر %1</translation>
    </message>
    <message>
        <source>Shown for %1 — no entry for %2</source>
        <translation>المعروض: %1 — لا مدخل لـ %2</translation>
    </message>
    <message>
        <source>Also: %1</source>
        <translation>وأيضًا: %1</translation>
    </message>
</context>
<context>
    <name>CMainDialog</name>
    <message>
        <source>Speak</source>
        <translation>استماع</translation>
    </message>
    <message>
        <source>Stroke order</source>
        <translation>ترتيب الخطوط</translation>
    </message>
    <message>
        <source>Click to write it again</source>
        <translation>انقر لكتابته من جديد</translation>
    </message>
</context>
<context>
    <name>CSpeech</name>
    <message>
        <source>Speak</source>
        <translation>استماع</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
</context>
</TS>
