<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Setting for Zindar</source>
        <translation>إعدادات Zindar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>الصينية</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>العربية</translation>
    </message>
    <message>
        <source>English</source>
        <translation>الإنجليزية</translation>
    </message>
    <message>
        <source>Dict Manage</source>
        <translation>ادارة المعاجم</translation>
    </message>
    <message>
        <source>Manage all of the dicts</source>
        <translation>ادارة جميع المعاجم</translation>
    </message>
    <message>
        <source>Notebook manager</source>
        <translation>ادارة المذكرة</translation>
    </message>
    <message>
        <source>Manage My Word</source>
        <translation>ادارة كلماتي</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Goto Website</source>
        <translation>زيارة الموقع</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>الملاحظات</translation>
    </message>
    <message>
        <source>Sponsor Us...</source>
        <translation>ادعمنا...</translation>
    </message>
    <message>
        <source>Zindar Help</source>
        <translation>مساعدة Zindar</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>إخفاء</translation>
    </message>
    <message>
        <source>Hide The Main window to tray</source>
        <translation>إخفاء النافذة الرئيسية في شريط المهام</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>إظهار</translation>
    </message>
    <message>
        <source>Display The Main window</source>
        <translation>إظهار النافذة الرئيسية</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج </translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>The Arabic Chinese English dict
Active Get clipword!</source>
        <translation>قاموس عربي صيني انجليزي
تم تفعيل التقاط الكلمات من الحافظة!</translation>
    </message>
    <message>
        <source>The Arabic Chinese English dict
Thanks for support!</source>
        <translation>قاموس عربي صيني انجليزي
شكرا لدعمكم!</translation>
    </message>
    <message>
        <source>Feedback is not available in this version.</source>
        <translation>الملاحظات غير متاحة في هذا الإصدار.</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Dict Settings</source>
        <translation>ادارة المعاجم </translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>اعدادات </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق </translation>
    </message>
    <message>
        <source>General</source>
        <translation>عام </translation>
    </message>
    <message>
        <source>Startup with system OS start</source>
        <translation>التشغيل بالجهاز معا</translation>
    </message>
    <message>
        <source>Close to minitray</source>
        <translation>اغلاق لمينيتراي</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث </translation>
    </message>
    <message>
        <source>Copy the word and result</source>
        <translation>نسخ الكلمة ومعانيها</translation>
    </message>
    <message>
        <source>History Count</source>
        <translation>الاحصاءات البحثية </translation>
    </message>
    <message>
        <source>Cloud dict</source>
        <translation>شبكة الانترنت </translation>
    </message>
    <message>
        <source>Auto Sync Local Data To Server</source>
        <translation>تزامن البيانات الى جهاز الخدمة تلقائيا</translation>
    </message>
    <message>
        <source>Accept Word pefect plan</source>
        <translation>الموافق على واجبة تعديل الكلمة </translation>
    </message>
    <message>
        <source>Auto search on Internet</source>
        <translation>البحث عن النتائج في الانترنت تلقائيا</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About Zindar...</source>
        <translation>حول Zindar...</translation>
    </message>
    <message>
        <source>Zindar--About Zindar...</source>
        <translation>Zindar--حول Zindar...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق </translation>
    </message>
    <message>
        <source>Zindar Dict</source>
        <translation>قاموس Zindar</translation>
    </message>
    <message>
        <source>V2.5</source>
        <translation>V2.5</translation>
    </message>
    <message>
        <source>Built on Feb 18 2013</source>
        <translation>تاريخ البناء 18 فبراير 2013</translation>
    </message>
    <message>
        <source>Copyright (C) Zindar Software. All rights reserved.</source>
        <translation>حقوق النشر (C) Zindar Software. جميع الحقوق محفوظة.</translation>
    </message>
    <message>
        <source>E-mail: support@zindar.example</source>
        <translation>البريد الإلكتروني: support@zindar.example</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;This program and its dictionaries are protected by copyright law. Copying or distributing them without permission is not allowed.&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;هذا البرنامج ومعاجمه محمية بموجب قانون حقوق النشر، ولا يجوز نسخها أو توزيعها دون إذن.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Author: the Zindar Dict team</source>
        <translation>المؤلف: فريق قاموس Zindar</translation>
    </message>
    <message>
        <source>Zindar web site</source>
        <translation>موقع Zindar</translation>
    </message>
    <message>
        <source>Zindar community</source>
        <translation>مجتمع Zindar</translation>
    </message>
    <message>
        <source>The Zindar Dict team</source>
        <translation>فريق قاموس Zindar</translation>
    </message>
    <message>
        <source>Thanks for support us!welcome suggestions!</source>
        <translation>شكرا لدعمكم! نرحب باقتراحاتكم!</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج </translation>
    </message>
</context>
<context>
    <name>QAddwordDialog</name>
    <message>
        <source>Add the Word</source>
        <translation>اضافة الكلمة الجديدة </translation>
    </message>
    <message>
        <source>Add/Perfect the Word</source>
        <translation>اضافة/تعديل الكلمة </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق </translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>المعاني </translation>
    </message>
    <message>
        <source>Example</source>
        <translation>الأمثلة</translation>
    </message>
    <message>
        <source>Explain</source>
        <translation>المعاني</translation>
    </message>
    <message>
        <source>Phonetic</source>
        <translation>تشكيل </translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ </translation>
    </message>
    <message>
        <source>The Description is Empty!</source>
        <translation>خانة المعاني فارغة!</translation>
    </message>
    <message>
        <source>The Word is Empty!</source>
        <translation>خانة الكلمة فارغة !</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>الكلمة</translation>
    </message>
</context>
<context>
    <name>CNotebookMgrDialog</name>
    <message>
        <source>Clear All</source>
        <translation>مسح الكل </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف </translation>
    </message>
    <message>
        <source>Description</source>
        <translation>المعاني </translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج </translation>
    </message>
    <message>
        <source>Missed Word</source>
        <translation>لم يتم العثور عليها </translation>
    </message>
    <message>
        <source>New Word</source>
        <translation>الكلمة الجديدة </translation>
    </message>
    <message>
        <source>Notebook Manager</source>
        <translation>ادارة المذكرة </translation>
    </message>
    <message>
        <source>Search History</source>
        <translation>البحث </translation>
    </message>
    <message>
        <source>The notebook manager</source>
        <translation>ادارة المذكرة </translation>
    </message>
    <message>
        <source>Word</source>
        <translation>الكلمة </translation>
    </message>
</context>
<context>
    <name>CMyWordDialog</name>
    <message>
        <source>Add</source>
        <translation>اضافة </translation>
    </message>
    <message>
        <source>Add the Word failed!</source>
        <translation>فشلت إضافة الكلمة!</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق </translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>الشرح </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف </translation>
    </message>
    <message>
        <source>Description</source>
        <translation>المعاني </translation>
    </message>
    <message>
        <source>Example</source>
        <translation>الأمثلة </translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج </translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>تصحيح </translation>
    </message>
    <message>
        <source>My Word Manager</source>
        <translation>ادارة كلماتي </translation>
    </message>
    <message>
        <source>Word</source>
        <translation>الكلمة </translation>
    </message>
</context>
<context>
    <name>QDictMgrDialog</name>
    <message>
        <source>WordLib Manager</source>
        <translation>ادارة المعاجم </translation>
    </message>
    <message>
        <source>Dictionary Manager</source>
        <translation>ادارة المعاجم </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق </translation>
    </message>
    <message>
        <source>Dict description</source>
        <translation>مواصفات المعاجم  </translation>
    </message>
    <message>
        <source>Add</source>
        <translation>اضافة</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف </translation>
    </message>
    <message>
        <source>Up</source>
        <translation>فوق</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>تحت </translation>
    </message>
    <message>
        <source>Status</source>
        <translation>حالة</translation>
    </message>
    <message>
        <source>status</source>
        <translation>حالة</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>تثبيت</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>خروج </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>اسم </translation>
    </message>
    <message>
        <source>Type</source>
        <translation>نوع </translation>
    </message>
    <message>
        <source>Open Dict</source>
        <translation>فتح المعجم </translation>
    </message>
    <message>
        <source>Dict Files (*.dict)</source>
        <translation>ملف المعجم (*.dict)</translation>
    </message>
    <message>
        <source>Index dict：</source>
        <translation>فهرسة المعجم: </translation>
    </message>
    <message>
        <source>Finished Index：</source>
        <translation>تمت الفهرسة: </translation>
    </message>
    <message>
        <source>Save success!</source>
        <translation>تم الخفظ ! </translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>فشل الحفظ!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Stop the rebuild and keep the index as it was</source>
        <translation>إيقاف إعادة البناء مع إبقاء الفهرس كما كان</translation>
    </message>
    <message>
        <source>Save cancelled: the index was not changed.</source>
        <translation>أُلغي الحفظ: لم يتغير الفهرس.</translation>
    </message>
    <message>
        <source>AR-CN</source>
        <translation>عربي -صيني </translation>
    </message>
    <message>
        <source>CN-AR</source>
        <translation>صيني - عربي </translation>
    </message>
    <message>
        <source>AR-EN</source>
        <translation>عربي - انجليزي </translation>
    </message>
    <message>
        <source>EN-AR</source>
        <translation>انجليزي - عربي </translation>
    </message>
    <message>
        <source>CN-EN</source>
        <translation>صيني - انجليزي </translation>
    </message>
    <message>
        <source>EN-CN</source>
        <translation>انجليزي - صيني </translation>
    </message>
    <message>
        <source>AR-CN-EN</source>
        <translation>عربي - صيني - انجليزي </translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>عربي </translation>
    </message>
    <message>
        <source>English</source>
        <translation>انجليزي </translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>صيني </translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>مجهول </translation>
    </message>
</context>
</TS>
