<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CMainDialog</name>
    <message>
        <source>No web browser could be opened. The address is:
%1</source>
        <translation>تعذر فتح متصفح الويب. العنوان:
%1</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>تم النسخ</translation>
    </message>
    <message>
        <source>Zindar Dict</source>
        <translation>قاموس زندار</translation>
    </message>
    <message>
        <source>Zindar--The First Chinese Arabic English Translation tool</source>
        <translation>قاموس زندار — قاموس صيني عربي إنجليزي</translation>
    </message>
    <message>
        <source>The First Chinese Arabic English Translation tool</source>
        <translation>أول أداة ترجمة صينية عربية إنجليزية</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>القائمة</translation>
    </message>
    <message>
        <source>To Mini</source>
        <translation>تصغير إلى نافذة صغيرة</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Dictionary</source>
        <translation>القاموس</translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>الترجمة</translation>
    </message>
    <message>
        <source>Quran</source>
        <translation>القرآن</translation>
    </message>
    <message>
        <source>Previous word</source>
        <translation>الكلمة السابقة</translation>
    </message>
    <message>
        <source>Next word</source>
        <translation>الكلمة التالية</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search on the web</source>
        <translation>البحث في الإنترنت</translation>
    </message>
    <message>
        <source>ArabicInput</source>
        <translation>عربي</translation>
    </message>
    <message>
        <source>Active Arabic Input</source>
        <translation>تفعيل الإدخال العربي</translation>
    </message>
    <message>
        <source>Input keyword</source>
        <translation>أدخل الكلمة</translation>
    </message>
    <message>
        <source>Quick Guide</source>
        <translation>دليل سريع</translation>
    </message>
    <message>
        <source>Zindar Web</source>
        <translation>موقع زندار</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>الجوال</translation>
    </message>
    <message>
        <source>Arabic Typing</source>
        <translation>الطباعة العربية</translation>
    </message>
    <message>
        <source>Arabic Input</source>
        <translation>الإدخال العربي</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>تكبير النص</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>تصغير النص</translation>
    </message>
    <message>
        <source>HomePage</source>
        <translation>الصفحة الرئيسية</translation>
    </message>
    <message>
        <source>Search Page</source>
        <translation>صفحة البحث</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>جوجل</translation>
    </message>
    <message>
        <source>Bing</source>
        <translation>بينغ</translation>
    </message>
    <message>
        <source>Youdao</source>
        <translation>يوداو</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>مسح الكل</translation>
    </message>
    <message>
        <source>Previous verse</source>
        <translation>الآية السابقة</translation>
    </message>
    <message>
        <source>Next verse</source>
        <translation>الآية التالية</translation>
    </message>
    <message>
        <source>Select Chapter</source>
        <translation>اختر السورة</translation>
    </message>
    <message>
        <source>Select Section</source>
        <translation>اختر الآية</translation>
    </message>
    <message>
        <source>Input Quran to search</source>
        <translation>أدخل نصا للبحث في القرآن</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>My Word</source>
        <translation>كلماتي</translation>
    </message>
    <message>
        <source>Add New word</source>
        <translation>إضافة كلمة جديدة</translation>
    </message>
    <message>
        <source>Notebook</source>
        <translation>دفتر الكلمات</translation>
    </message>
    <message>
        <source>Capture Clipboard</source>
        <translation>التقاط الحافظة</translation>
    </message>
    <message>
        <source>Translate into:</source>
        <translation>الترجمة إلى:</translation>
    </message>
    <message>
        <source>Offline gloss</source>
        <translation>شرح دون اتصال</translation>
    </message>
    <message>
        <source>Word by word from the installed dictionaries, without the network</source>
        <translation>كلمة كلمة من المعاجم المثبتة، دون شبكة</translation>
    </message>
</context>
</TS>
