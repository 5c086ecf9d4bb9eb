<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Please input the search content!</source>
        <translation>الرجاء إدخال نص للبحث!</translation>
    </message>
    <message>
        <source>&lt;table width=100%&gt;&lt;tr&gt;&lt;td class=font1&gt;Can't get any quran result,please retry!&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table width=100% dir='rtl'&gt;&lt;tr&gt;&lt;td class=font1&gt;لم يُعثر على أي نتيجة في القرآن، يرجى المحاولة مرة أخرى!&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>Juz</source>
        <translation>الجزء</translation>
    </message>
    <message>
        <source>Hizb</source>
        <translation>الحزب</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>الصفحة</translation>
    </message>
    <message>
        <source>Go to a juz, hizb or page of the Madani print</source>
        <translation>الانتقال إلى جزء أو حزب أو صفحة من مصحف المدينة</translation>
    </message>
    <message>
        <source>Transliteration</source>
        <translation>الكتابة الصوتية</translation>
    </message>
    <message>
        <source>Show the transliteration under each Arabic verse</source>
        <translation>إظهار الكتابة الصوتية بالحروف اللاتينية تحت كل آية</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>الترجمات</translation>
    </message>
    <message>
        <source>Choose the translations and the transliteration shown under the Arabic</source>
        <translation>اختر الترجمات والنقحرة المعروضة تحت النص العربي</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>الإندونيسية</translation>
    </message>
</context>
<context>
    <name>CQuranPage</name>
    <message numerus="yes">
        <source>%n verse(s) found</source>
        <translation><numerusform>لم يُعثر على أي آية</numerusform><numerusform>عُثر على آية واحدة</numerusform><numerusform>عُثر على آيتين</numerusform><numerusform>عُثر على %n آيات</numerusform><numerusform>عُثر على %n آية</numerusform><numerusform>عُثر على %n آية</numerusform></translation>
    </message>
    <message>
        <source>Juz %1</source>
        <translation>الجزء %1</translation>
    </message>
    <message>
        <source>Hizb %1</source>
        <translation>الحزب %1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>الصفحة %1</translation>
    </message>
    <message numerus="yes">
        <source>%n occurrence(s)</source>
        <translation><numerusform>لا مواضع</numerusform><numerusform>موضع واحد</numerusform><numerusform>موضعان</numerusform><numerusform>%n مواضع</numerusform><numerusform>%n موضعًا</numerusform><numerusform>%n موضع</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Show %n more verse(s)</source>
        <translation><numerusform>لا مزيد من الآيات</numerusform><numerusform>عرض آية أخرى</numerusform><numerusform>عرض آيتين أخريين</numerusform><numerusform>عرض %n آيات أخرى</numerusform><numerusform>عرض %n آية أخرى</numerusform><numerusform>عرض %n آية أخرى</numerusform></translation>
    </message>
    <message>
        <source>Copy the verse with its reference</source>
        <translation>نسخ الآية مع موضعها</translation>
    </message>
    <message>
        <source>Copy %1</source>
        <translation>نسخ %1</translation>
    </message>
</context>
</TS>
