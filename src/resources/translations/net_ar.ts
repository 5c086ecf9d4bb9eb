<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>COnlineLookup</name>
    <message>
        <source>Google Translate</source>
        <translation>ترجمة جوجل</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Waiting for Google Translate...</source>
        <translation>في انتظار ترجمة جوجل...</translation>
    </message>
    <message>
        <source>Waiting for LibreTranslate...</source>
        <translation>في انتظار LibreTranslate...</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>لا رد من %1.</translation>
    </message>
</context>
<context>
    <name>CTranslateTab</name>
    <message>
        <source>%1 gave no translation.</source>
        <translation>لم يقدم %1 أي ترجمة.</translation>
    </message>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>شرح الكلمات من المعاجم (دون اتصال)</translation>
    </message>
    <message>
        <source>No word of the text is in the installed dictionaries.</source>
        <translation>لا توجد أي كلمة من النص في المعاجم المثبتة.</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Online translation by</source>
        <translation>الترجمة عبر الإنترنت بواسطة</translation>
    </message>
    <message>
        <source>Google Translate</source>
        <translation>ترجمة جوجل</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
</context>
<context>
    <name>QFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>الملاحظات</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>ملاحظاتك</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>Please input the Username!</source>
        <translation>يُرجى كتابة اسم المستخدم.</translation>
    </message>
    <message>
        <source>Please input the feedback content!</source>
        <translation>يُرجى كتابة ملاحظاتك.</translation>
    </message>
    <message>
        <source>Submit Feedback is ok,Thanks for support!</source>
        <translation>أُرسلت ملاحظاتك، شكرًا على دعمك!</translation>
    </message>
    <message>
        <source>Submit Feedback Failed,Please Check the network!</source>
        <translation>تعذّر إرسال ملاحظاتك، يُرجى التحقق من الاتصال بالشبكة.</translation>
    </message>
</context>
<context>
    <name>QMessageTips</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
</TS>
